// The status label's tooltip tells the last search's counters, follows the
// language and shows an interface name as plain text.
#include "fake_search.h"
#include "fake_window.h"
#include "find_child.h"
#include "i18n/lang_table.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>

using ostrell::kLanguageEnglish;
using ostrell::kLanguageSimplifiedChinese;
using ostrell::test::Child;

namespace {

ostrell::SearchCounters Counters(std::string name)
{
    ostrell::ReceiveCounts counts;
    counts.index = 3;
    counts.name = std::move(name);
    counts.searched = true;
    counts.received = 5;
    counts.kept = 2;
    counts.dropped[static_cast<std::size_t>(ostrell::DropReason::RepeatOfKept)] = 3;
    return {{{0xC6120101u, 2, 0}}, {counts}};
}

// The text a tooltip shows: Qt renders it as rich text when it guesses so.
QString Shown(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace

class StatusTooltipTest : public QObject, public ostrell::test::FakeWorldWindow
{
    Q_OBJECT

private slots:
    void cleanup() { CloseWindow(); }

    void tellsTheLastSearchsCounters()
    {
        OpenWindow(kLanguageEnglish);
        auto* status = Child<QLabel>(*m_window, "statusLabel");
        QVERIFY(status->toolTip().isEmpty());

        m_world->search->SetCounters(Counters("lab0"));
        Search({});
        QCOMPARE(status->toolTip(), QStringLiteral("Last search:\n"
                                                   "Requests from 198.18.1.1: 2 sent, 0 refused\n"
                                                   "lab0: 5 received, 2 kept, 3 passed over\n"
                                                   "    repeats of a kept MAC: 3"));
        m_window->OnLanguageMenu(kLanguageSimplifiedChinese);
        QVERIFY(status->toolTip().startsWith(QString::fromUtf8("上次搜索：\n")));
        m_window->OnLanguageMenu(kLanguageEnglish);

        // A name that looks like markup is shown as written, whichever way
        // Qt takes the tooltip.
        m_world->search->SetCounters(Counters("<b>x</b>"));
        Search({});
        QCOMPARE(Shown(status->toolTip()).split(u'\n').at(2),
                 QStringLiteral("<b>x</b>: 5 received, 2 kept, 3 passed over"));
    }
};

QTEST_MAIN(StatusTooltipTest)
#include "status_tooltip_test.moc"
