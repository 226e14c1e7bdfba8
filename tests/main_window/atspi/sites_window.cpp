// The main window over stand-in sites, for the AT-SPI check of the sites'
// texts (read_site_labels.py): three sites, west offline, eight devices,
// "All sites" chosen, and an agent's refusal on hall's row. It sends nothing: the search, the sites
// and every other service are stand-ins.
#include "fake_search.h"
#include "fake_sites.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/vandrel_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <memory>
#include <utility>

using namespace ostrell;

namespace {

SitesPicture ThreeSitesOneOffline()
{
    using test::SiteDevice;
    SitesPicture picture;
    picture.connected = true;
    picture.sites = {{"north", true, "2027-01-03T10:00:00Z"},
                     {"south", true, "2027-01-03T09:00:00Z"},
                     {"west", false, "2027-01-03T08:00:00Z"}};
    picture.devices = {SiteDevice("north", "gate", "198.18.1.20", "00:00:00:00:01:01"),
                       SiteDevice("north", "hall", "198.18.1.21", "00:00:00:00:01:02"),
                       SiteDevice("north", "dock", "198.18.1.22", "00:00:00:00:01:03"),
                       SiteDevice("south", "yard", "198.18.2.20", "00:00:00:00:02:01"),
                       SiteDevice("south", "shed", "198.18.2.21", "00:00:00:00:02:02"),
                       SiteDevice("south", "pump", "198.18.2.22", "00:00:00:00:02:03"),
                       SiteDevice("west", "mill", "198.18.3.20", "00:00:00:00:03:01"),
                       SiteDevice("west", "weir", "198.18.3.21", "00:00:00:00:03:02")};
    for (SiteListDevice& device : picture.devices) {
        if (device.site == "west") {
            SetMark(device.marks, {MarkKind::SiteOffline, {"west", "2027-01-03T08:00:00Z"}});
        }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LangSwitch(kLanguageEnglish);
    test::FakeWorld world;
    CVandrelDlg::Services services = world.Services();
    test::FakeSites* sites = nullptr;
    services.makeSiteSource = [&sites]() -> std::unique_ptr<SiteSource> {
        auto made = std::make_unique<test::FakeSites>();
        sites = made.get();
        return made;
    };
    CVandrelDlg window(std::move(services));
    window.show();
    sites->Show(ThreeSitesOneOffline());
    auto* box = window.findChild<QComboBox*>(QStringLiteral("interfaceList"));
    box->setCurrentIndex(box->count() - 1);
    // hall's agent refused a change: the row carries the answer.
    emit sites->commandAnswered(
        {"north", "00:00:00:00:01:02", SiteAnswerState::Refused, "wrong password", true});
    return QApplication::exec();
}
