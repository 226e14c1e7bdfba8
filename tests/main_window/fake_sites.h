// A stand-in for the window's sites: pictures a test sets, and a record of
// the looks, routes and commands the window asked for, and the senders a
// test gives the configuration dialog; and how a test finds a device's row
// and reads its marks.
#pragma once

#include "device_fixtures.h"
#include "device_list/device_list_columns.h"
#include "main_window/device_table_model.h"
#include "main_window/site_source.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ostrell::test {

class FakeSites final : public SiteSource
{
public:
    void Start() override { ++starts; }
    void RequestSearch(const std::string& site) override { searches.push_back(site); }
    CDeviceModifyDlg::Services ModifyServices(std::map<std::string, std::string> siteOfMac) override
    {
        routed.push_back(std::move(siteOfMac));
        return senders;
    }
    bool HasRouteTo(const std::string& ip) const override { return routes.contains(ip); }
    // From any thread, as the real source's (a plan's search reads it).
    std::shared_ptr<const SitesPicture> Picture() const override
    {
        const std::lock_guard lock(m_pictureMutex);
        return m_picture;
    }

    // Takes `next` as the picture and tells the window.
    void Show(SitesPicture next)
    {
        {
            const std::lock_guard lock(m_pictureMutex);
            m_picture = std::make_shared<const SitesPicture>(std::move(next));
        }
        emit pictureChanged();
    }

    int starts = 0;
    std::vector<std::string> searches;
    std::vector<std::map<std::string, std::string>> routed;
    // What ModifyServices gives the configuration dialog.
    CDeviceModifyDlg::Services senders;
    std::set<std::string> routes;

private:
    mutable std::mutex m_pictureMutex;
    std::shared_ptr<const SitesPicture> m_picture = std::make_shared<const SitesPicture>();
};

inline SiteListDevice SiteDevice(const std::string& site, const std::string& name,
                                 const std::string& ip, const std::string& mac, bool present = true)
{
    return {site, MakeDevice(name, ip, mac), present, {}};
}

// The row showing this MAC text, or -1.
inline int RowOfMac(const DeviceList& list, const std::string& mac)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.cell(row, Column::MacAddress) == mac) {
            return row;
        }
    }
    return -1;
}

// The marks' text on the device's IP address cell, as a screen reader reads
// it; empty without marks or without the row.
inline QString MarksOf(const DeviceTableModel& model, const std::string& mac)
{
    const int row = RowOfMac(model.list(), mac);
    return row < 0 ? QString()
                   : model
                         .data(model.index(row, static_cast<int>(Column::IpAddress)),
                               Qt::AccessibleDescriptionRole)
                         .toString();
}

} // namespace ostrell::test
