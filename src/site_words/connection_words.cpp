#include "site_words/connection_words.h"

#include "i18n/lang_qt.h"

namespace ostrell {

using site_console::ConnectFailure;

QString ConnectionCheckText(const site_console::ConnectionCheck& check,
                            const sites::BrokerUrl& broker)
{
    const QString host = QString::fromStdString(broker.host);
    const QString detail = QString::fromStdString(site_console::ConnectFailureDetail(check.seen));
    switch (check.failure) {
    case ConnectFailure::None:
        return UiText(u"IDS_SITES_CONNECTED").arg(QString::fromStdString(check.consoleName));
    case ConnectFailure::Settings:
        return UiText(u"IDS_SITES_FAIL_SETTINGS").arg(detail);
    case ConnectFailure::NameResolution:
        return UiText(u"IDS_SITES_FAIL_NAME").arg(host);
    case ConnectFailure::Refused:
        return UiText(u"IDS_SITES_FAIL_REFUSED").arg(host).arg(broker.port);
    case ConnectFailure::Unreachable:
        return UiText(u"IDS_SITES_FAIL_UNREACHABLE").arg(host);
    case ConnectFailure::UnknownCa:
        return UiText(u"IDS_SITES_FAIL_UNKNOWN_CA");
    case ConnectFailure::Expired:
        return UiText(u"IDS_SITES_FAIL_EXPIRED");
    case ConnectFailure::WrongName:
        return UiText(u"IDS_SITES_FAIL_WRONG_NAME").arg(host);
    case ConnectFailure::CertificateRefused:
        return UiText(u"IDS_SITES_FAIL_CERT_REFUSED");
    case ConnectFailure::CertificateExpired:
        return UiText(u"IDS_SITES_FAIL_CERT_EXPIRED");
    case ConnectFailure::KeyUnreadable:
        return UiText(u"IDS_SITES_FAIL_KEY");
    case ConnectFailure::NotAuthorised:
        return UiText(u"IDS_SITES_FAIL_NOT_AUTHORISED");
    case ConnectFailure::Other:
        break;
    }
    return UiText(u"IDS_SITES_FAIL_OTHER").arg(detail);
}

} // namespace ostrell
