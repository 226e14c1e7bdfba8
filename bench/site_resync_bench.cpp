// The window's GUI thread while 100 sites of 1,000 devices each resync: the
// pictures a site source hands the window (as the console's feed does, at
// most one waiting) go through the window's own path on the GUI thread (the
// interface box's site entries, the rows of "All sites", the status), and
// each picture's time with the repaint that follows is one stall of the
// thread. Three resyncs: the sites coming back after a restart (10 sites
// more in each picture), every site telling its picture again with 10
// devices changed, and the broker lost and found again (every site offline,
// then online). Offscreen; nothing is sent.
//
//   site_resync_bench [SITES DEVICES_PER_SITE]   (default: 100 1000)
#include "device_list/device_marks.h"
#include "discovery/device_info.h"
#include "discovery/search.h"
#include "i18n/lang.h"
#include "i18n/lang_table.h"
#include "main_window/interface_list.h"
#include "main_window/site_source.h"
#include "main_window/vandrel_dlg.h"
#include "process_figures.h"
#include "stand_in_window_services.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using ostrell::SiteListDevice;
using ostrell::SitesPicture;

constexpr int kRounds = 3;
constexpr int kSitesPerPicture = 10;

class BenchSites final : public ostrell::SiteSource
{
public:
    void Start() override {}
    void RequestSearch(const std::string&) override {}
    ostrell::CDeviceModifyDlg::Services ModifyServices(std::map<std::string, std::string>) override
    {
        return {};
    }
    bool HasRouteTo(const std::string&) const override { return false; }
    std::shared_ptr<const SitesPicture> Picture() const override { return m_picture; }

    // The feed swaps its picture on its own thread, where the one before
    // it goes; the window's thread hears of it after.
    void Set(SitesPicture next)
    {
        m_picture = std::make_shared<const SitesPicture>(std::move(next));
    }
    void Tell() { emit pictureChanged(); }
    void Show(SitesPicture next)
    {
        Set(std::move(next));
        Tell();
    }

private:
    std::shared_ptr<const SitesPicture> m_picture = std::make_shared<const SitesPicture>();
};

std::string SiteName(int site)
{
    char name[16];
    std::snprintf(name, sizeof name, "site-%03d", site);
    return name;
}

// Site `site`'s devices by MAC text; `version` changes the names of the
// first `changed` of them.
std::vector<SiteListDevice> SiteDevices(int site, int count, int changed = 0, int version = 0)
{
    std::vector<SiteListDevice> devices;
    devices.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ostrell::DeviceInfo device;
        device.SetDeviceNameBytes("camera " + std::to_string(site) + "-" + std::to_string(i) +
                                  (i < changed ? " v" + std::to_string(version) : ""));
        device.SetDeviceModel("OS-N100");
        device.SetSerialNumber("OSN" + std::to_string(2026000000 + site * 10000 + i));
        device.SetFirmwareVersion(203);
        device.SetIpAddress("10." + std::to_string(site % 250) + "." + std::to_string(i / 250) +
                            "." + std::to_string(i % 250 + 1));
        device.SetSubnetMask("255.255.0.0");
        device.SetDefaultGateway("10." + std::to_string(site % 250) + ".0.254");
        char mac[24];
        std::snprintf(mac, sizeof mac, "00:11:%02X:%02X:%02X:%02X", (site >> 8) & 0xFF, site & 0xFF,
                      (i >> 8) & 0xFF, i & 0xFF);
        device.SetMacAddress(mac);
        device.SetWebPort(80);
        device.SetDataPort(8000);
        devices.push_back({SiteName(site), device, true, {}});
    }
    return devices;
}

// The fleet's pictures as the console's feed makes them: each site's run of
// devices, and a new revision for a device whose record changed and for a
// site when anything of it did; an unchanged one keeps its number.
struct Fleet
{
    int sites = 100;
    int perSite = 1000;

    // The first `shown` sites, online or not, with the first device of
    // `changedSites` sites from `firstChanged` on renamed to `version`.
    SitesPicture Picture(int shown, bool online = true, int changedSites = 0, int firstChanged = 0,
                         int version = 0)
    {
        Remember();
        SitesPicture picture;
        picture.connected = true;
        for (int site = 0; site < shown; ++site) {
            const bool changes = site >= firstChanged && site < firstChanged + changedSites;
            Told& told = m_told[static_cast<std::size_t>(site)];
            const int named = changes ? version : 0;
            if (told.firstRevision == 0 || told.version != named) {
                told.firstRevision = ++m_revisions;
            }
            if (told.revision == 0 || told.version != named || told.online != online) {
                told.revision = ++m_revisions;
            }
            told.version = named;
            told.online = online;
            picture.sites.push_back({SiteName(site), online, "2027-01-03T12:00:00Z", told.revision,
                                     picture.devices.size(), static_cast<std::size_t>(perSite)});
            std::vector<SiteListDevice> devices =
                SiteDevices(site, perSite, changes ? 1 : 0, version);
            for (std::size_t i = 0; i < devices.size(); ++i) {
                devices[i].revision = i == 0 ? told.firstRevision
                                             : 1 +
                                                   static_cast<std::uint64_t>(site) *
                                                       static_cast<std::uint64_t>(perSite) +
                                                   i;
                if (!online) {
                    ostrell::SetMark(devices[i].marks, {ostrell::MarkKind::SiteOffline,
                                                        {SiteName(site), "2027-01-03T12:00:00Z"}});
                }
            }
            std::move(devices.begin(), devices.end(), std::back_inserter(picture.devices));
        }
        return picture;
    }

private:
    // What the fleet last told of each site.
    struct Told
    {
        int version = 0;
        bool online = true;
        std::uint64_t revision = 0;
        std::uint64_t firstRevision = 0;
    };
    void Remember()
    {
        if (m_told.empty()) {
            m_told.resize(static_cast<std::size_t>(sites));
            m_revisions = static_cast<std::uint64_t>(sites) * static_cast<std::uint64_t>(perSite);
        }
    }

    std::vector<Told> m_told;
    // Above every unchanging device's number (1 + site * perSite + device).
    std::uint64_t m_revisions = 0;
};

double Ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Stalls
{
    std::vector<double> ms;

    // One picture into the window and the repaint after it.
    void Measure(BenchSites& sites, SitesPicture picture)
    {
        sites.Set(std::move(picture));
        const auto start = std::chrono::steady_clock::now();
        sites.Tell();
        QCoreApplication::processEvents();
        ms.push_back(Ms(std::chrono::steady_clock::now() - start));
    }

    void Print(const char* what) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-58s median %8.2f ms, longest %8.2f ms (%zu pictures)\n", what,
                    sorted[sorted.size() / 2], sorted.back(), sorted.size());
    }
};

ostrell::CVandrelDlg::Services StandInServices(BenchSites*& source)
{
    ostrell::CVandrelDlg::Services services = ostrell::bench::StandInWindowServices();
    services.makeSiteSource = [&source]() -> std::unique_ptr<ostrell::SiteSource> {
        auto made = std::make_unique<BenchSites>();
        source = made.get();
        return made;
    };
    return services;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ostrell::LangSwitch(ostrell::kLanguageEnglish);
    Fleet fleet;
    if (argc == 3) {
        fleet.sites = std::atoi(argv[1]);
        fleet.perSite = std::atoi(argv[2]);
    }
    if (fleet.sites < kSitesPerPicture || fleet.perSite < 1) {
        std::fprintf(stderr, "site_resync_bench: at least %d sites of 1 device\n",
                     kSitesPerPicture);
        return 2;
    }
    Stalls comeBack;
    Stalls retold;
    Stalls lost;
    Stalls found;
    for (int round = 0; round < kRounds; ++round) {
        BenchSites* sites = nullptr;
        ostrell::CVandrelDlg window(StandInServices(sites), nullptr);
        window.resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
        if (!sites) {
            std::fprintf(stderr, "site_resync_bench: the window made no site source\n");
            return 1;
        }
        sites->Show(fleet.Picture(0));
        auto* box = window.findChild<QComboBox*>(QStringLiteral("interfaceList"));
        if (!box || !ostrell::SelectSite(*box, {true, {}})) {
            std::fprintf(stderr, "site_resync_bench: no All sites entry\n");
            return 1;
        }
        QCoreApplication::processEvents();
        for (int shown = kSitesPerPicture; shown <= fleet.sites; shown += kSitesPerPicture) {
            comeBack.Measure(*sites, fleet.Picture(shown));
        }
        for (int first = 0; first < fleet.sites; first += kSitesPerPicture) {
            retold.Measure(*sites, fleet.Picture(fleet.sites, true, kSitesPerPicture, first,
                                                 round * fleet.sites + first + 1));
        }
        lost.Measure(*sites, fleet.Picture(fleet.sites, false));
        found.Measure(*sites, fleet.Picture(fleet.sites, true));
    }
    std::printf("the window's GUI thread, %d sites x %d devices on All sites, %d rounds "
                "(offscreen), each picture with its repaint:\n",
                fleet.sites, fleet.perSite, kRounds);
    comeBack.Print("the sites come back, 10 more in each picture:");
    retold.Print("every site tells its picture again, 10 devices changed:");
    lost.Print("the broker lost: every site offline:");
    found.Print("... and found: every site online again:");
    std::vector<double> all;
    for (const Stalls* stalls : {&comeBack, &retold, &lost, &found}) {
        all.insert(all.end(), stalls->ms.begin(), stalls->ms.end());
    }
    std::printf("  longest stall of the GUI thread: %.2f ms\n",
                *std::max_element(all.begin(), all.end()));
    std::printf("peak resident: %ld KiB\n", ostrell::bench::ReadProcessFigures().peakResidentKiB);
    return 0;
}
