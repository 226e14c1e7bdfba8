// Both language tables against the texts the windows must show, character for
// character. The expected texts are written out here independently of the
// tables, with every non-ASCII character as its code point.
#include "i18n/lang.h"
#include "i18n/lang_map.h"
#include "i18n/lang_table.h"

#include <gtest/gtest.h>
#include <string_view>

namespace ostrell {
namespace {

// One row ties a key to its wording in both languages, so a single array can check two tables and
// the map built from them. The three text fields are views of string literals, which live as long
// as the program, so rows and copies of them cannot dangle. A third language would need another
// field here, another text in each row, and changes to the tests that pick between the english and
// chinese fields.
struct ExpectedEntry
{
    // Counts from 1, while the tables are indexed from 0, so the row with position 1 is compared
    // with table entry 0 and the row with position 250 with entry 249. It is used in failure
    // messages and to check the order of the rows themselves; the tables are not shown to hold
    // such a number.
    int position;
    // Compared exactly, letter case and underscores included. Similar keys are separate entries:
    // IDNO at position 7 is "No", while IDS_NO at position 16 is "NO", with unrelated Chinese
    // texts. Both tables must hold the same key at the same index, which is why a row needs only
    // one key for two texts.
    std::u16string_view key;
    // Spaces count, also at the end: "line %1: " and "column '%1': " close with a space that their
    // Chinese texts do not have. Three full stops and the single character U+2026 are different
    // texts too. IDS_SEARCHING uses the former and IDS_EXPORT the latter, so one cannot replace
    // the other without a failing comparison.
    std::u16string_view english;
    // Punctuation is often the full-width form, such as U+FF0C for a comma or U+FF1A for a colon,
    // and the ASCII form would not compare equal. Two rows may share a text: IDCLOSE and IDS_OFF
    // are both U+5173 U+95ED. Only keys have to be distinct. A few texts, such as DHCP, are the
    // same in both languages.
    std::u16string_view chinese;
};

constexpr ExpectedEntry kExpected[] = {
    // 确定
    {1, u"IDOK", u"OK", u"\u786E\u5B9A"},
    // 取消
    {2, u"IDCANCEL", u"Cancel", u"\u53D6\u6D88"},
    // 放弃
    {3, u"IDABORT", u"Abort", u"\u653E\u5F03"},
    // 重试
    {4, u"IDRETRY", u"Retry", u"\u91CD\u8BD5"},
    // 忽略
    {5, u"IDIGNORE", u"Ignore", u"\u5FFD\u7565"},
    // 是
    {6, u"IDYES", u"Yes", u"\u662F"},
    // 否
    {7, u"IDNO", u"No", u"\u5426"},
    // 关闭
    {8, u"IDCLOSE", u"Close", u"\u5173\u95ED"},
    // 帮助
    {9, u"IDHELP", u"Help", u"\u5E2E\u52A9"},
    // 再试一次
    {10, u"IDTRYAGAIN", u"Try again", u"\u518D\u8BD5\u4E00\u6B21"},
    // 继续
    {11, u"IDCONTINUE", u"Continue", u"\u7EE7\u7EED"},
    // 确认
    {12, u"IDS_MAKESURE", u"Makesure", u"\u786E\u8BA4"},
    // 错误
    {13, u"IDS_ERROR", u"Error", u"\u9519\u8BEF"},
    // 提示
    {14, u"IDS_INFORMATION", u"Information", u"\u63D0\u793A"},
    // 警告
    {15, u"IDS_WARNING", u"Warning", u"\u8B66\u544A"},
    // 序号
    {16, u"IDS_NO", u"NO", u"\u5E8F\u53F7"},
    // 设备名称
    {17, u"IDS_DEVICE_NAME", u"Device Name", u"\u8BBE\u5907\u540D\u79F0"},
    // 设备型号
    {18, u"IDS_DEVICE_MODEL", u"Device Model", u"\u8BBE\u5907\u578B\u53F7"},
    // 序列号
    {19, u"IDS_SERIAL_NUMBER", u"Serial Number", u"\u5E8F\u5217\u53F7"},
    // 固件版本
    {20, u"IDS_FIRMWARE_VERSION", u"Firmware Version", u"\u56FA\u4EF6\u7248\u672C"},
    {21, u"IDS_DHCP", u"DHCP", u"DHCP"},
    // IP地址
    {22, u"IDS_IP_ADDRESS", u"IP Address", u"IP\u5730\u5740"},
    // 子网掩码
    {23, u"IDS_SUBNET_MASK", u"Subnet Mask", u"\u5B50\u7F51\u63A9\u7801"},
    // 默认网关
    {24, u"IDS_DEFAULT_GATEWAY", u"Default Gateway", u"\u9ED8\u8BA4\u7F51\u5173"},
    // 首选DNS
    {25, u"IDS_PRIMARY_DNS", u"Primary DNS", u"\u9996\u9009DNS"},
    // 备用DNS
    {26, u"IDS_SECONDARY_DNS", u"Secondary DNS", u"\u5907\u7528DNS"},
    // MAC地址
    {27, u"IDS_MAC_ADDRESS", u"MAC Address", u"MAC\u5730\u5740"},
    // WEB端口
    {28, u"IDS_WEB_PORT", u"Web Port", u"WEB\u7AEF\u53E3"},
    // 数据端口
    {29, u"IDS_DATA_PORT", u"Data Port", u"\u6570\u636E\u7AEF\u53E3"},
    // 发布日期
    {30, u"IDS_RELEASE_DATE", u"Release Date", u"\u53D1\u5E03\u65E5\u671F"},
    // 激活状态
    {31, u"IDS_ACTIVATED_STATE", u"Activated State", u"\u6FC0\u6D3B\u72B6\u6001"},
    // 网口
    {32, u"IDS_INTERFACE", u"Interface", u"\u7F51\u53E3"},
    // 未找到设备
    {33, u"IDS_NOT_FOUND_DEVICE", u"Device not found", u"\u672A\u627E\u5230\u8BBE\u5907"},
    // 台设备被找到
    {34, u"IDS_FOUND_DEVICE", u"devices were found", u"\u53F0\u8BBE\u5907\u88AB\u627E\u5230"},
    // 打开
    {35, u"IDS_ON", u"ON", u"\u6253\u5F00"},
    // 关闭
    {36, u"IDS_OFF", u"OFF", u"\u5173\u95ED"},
    // 已激活
    {37, u"IDS_ACTIVATED", u"Activated", u"\u5DF2\u6FC0\u6D3B"},
    // 未激活
    {38, u"IDS_NOT_ACTIVATED", u"Not Activated", u"\u672A\u6FC0\u6D3B"},
    // 正在搜索设备...
    {39, u"IDS_SEARCHING", u"Searching for device...", u"\u6B63\u5728\u641C\u7D22\u8BBE\u5907..."},
    // 搜索
    {40, u"IDC_BTN_SEARCH", u"Search", u"\u641C\u7D22"},
    // 修改
    {41, u"IDC_BTN_MODIFY", u"Modify", u"\u4FEE\u6539"},
    {42, u"IDS_OSTRELL", u"Ostrell", u"Ostrell"},
    // 用户名不能为空！
    {43, u"IDS_USERNAME_CANNOT_EMPTY", u"The username cannot be blank!",
     u"\u7528\u6237\u540D\u4E0D\u80FD\u4E3A\u7A7A\uFF01"},
    // 请确认用户密码为空！
    {44, u"IDS_MAKESURE_PASSWORD", u"Verify that the password is empty!",
     u"\u8BF7\u786E\u8BA4\u7528\u6237\u5BC6\u7801\u4E3A\u7A7A\uFF01"},
    // IP地址非法！
    {45, u"IDS_INVALID_IP", u"The ip address is not valid!", u"IP\u5730\u5740\u975E\u6CD5\uFF01"},
    // 子网掩码非法！
    {46, u"IDS_INVALID_SUBNET_MASK", u"The subnet mask is not valid!",
     u"\u5B50\u7F51\u63A9\u7801\u975E\u6CD5\uFF01"},
    // 默认网关非法！
    {47, u"IDS_INVALID_DEFAULT_GATEWAY", u"The default gatway is not valid!",
     u"\u9ED8\u8BA4\u7F51\u5173\u975E\u6CD5\uFF01"},
    // 首选DNS非法！
    {48, u"IDS_INVALID_PRIMARY_DNS", u"The primary DNS is not valid!",
     u"\u9996\u9009DNS\u975E\u6CD5\uFF01"},
    // 备用DNS非法！
    {49, u"IDS_INVALID_SECONDARY_DNS", u"The secondary DNS is not valid!",
     u"\u5907\u7528DNS\u975E\u6CD5\uFF01"},
    // 起始IP地址非法！
    {50, u"IDS_INVALID_START_IP", u"The begin ip address is not valid!",
     u"\u8D77\u59CBIP\u5730\u5740\u975E\u6CD5\uFF01"},
    // 批量修改设备IP地址需要用户名密码一致，按<确定>进行批量修改，否则请按<取消>重新选择！
    {51, u"IDS_CONFIRM_BATCH_MODIFY",
     u"Batch modification of device IP address requires consistent user name and password, press < "
     u"confirm > for batch modification, otherwise press < cancel > and select again!",
     u"\u6279\u91CF\u4FEE\u6539\u8BBE\u5907IP\u5730\u5740\u9700\u8981\u7528\u6237\u540D\u5BC6\u7801"
     u"\u4E00\u81F4\uFF0C\u6309<\u786E\u5B9A>"
     u"\u8FDB\u884C\u6279\u91CF\u4FEE\u6539\uFF0C\u5426\u5219\u8BF7\u6309<\u53D6\u6D88>"
     u"\u91CD\u65B0\u9009\u62E9\uFF01"},
    // 网络配置
    {52, u"IDS_NETWORK_SETTING", u"Network Settings", u"\u7F51\u7EDC\u914D\u7F6E"},
    // 基本信息
    {53, u"IDS_BASIC_INFO", u"Basic Information", u"\u57FA\u672C\u4FE1\u606F"},
    // 恢复出厂值
    {54, u"IDC_BTN_DEFAULT", u"Factory Reset", u"\u6062\u590D\u51FA\u5382\u503C"},
    // 重启设备
    {55, u"IDC_BTN_REBOOT", u"Reboot Device", u"\u91CD\u542F\u8BBE\u5907"},
    // 批量修改设备IP地址
    {56, u"IDS_BAT_MODIFY", u"Batch Modify Device IP Address",
     u"\u6279\u91CF\u4FEE\u6539\u8BBE\u5907IP\u5730\u5740"},
    // 起始IP地址
    {57, u"IDS_START_IP_ADDRESS", u"Begin IP Address", u"\u8D77\u59CBIP\u5730\u5740"},
    // 结束IP地址
    {58, u"IDS_END_IP_ADDRESS", u"End IP Address", u"\u7ED3\u675FIP\u5730\u5740"},
    // 用户验证
    {59, u"IDC_USER_GROUP", u"User Authentication", u"\u7528\u6237\u9A8C\u8BC1"},
    // 用户名
    {60, u"IDS_USERNAME", u"Username", u"\u7528\u6237\u540D"},
    // 密码
    {61, u"IDS_PASSWORD", u"Password", u"\u5BC6\u7801"},
    // 应用
    {62, u"IDS_APPLY", u"Apply", u"\u5E94\u7528"},
    // 退出
    {63, u"IDS_EXIT", u"Exit", u"\u9000\u51FA"},
    // 关于 Vandrel(&A)...
    {64, u"IDS_ABOUTBOX", u"About Vandrel(&A)...", u"\u5173\u4E8E Vandrel(&A)..."},
    // Ostrell， Version 2.0
    {65, u"IDC_STATIC_VERSION", u"Ostrell, Version 2.0", u"Ostrell\uFF0C Version 2.0"},
    // 关于Ostrell
    {66, u"IDS_ABOUT_OSTRELL", u"About Ostrell", u"\u5173\u4E8EOstrell"},
    // 语言选择
    {67, u"IDS_LANGUAGE", u"Language Selection", u"\u8BED\u8A00\u9009\u62E9"},
    // %1 台设备被找到（已达搜索上限，可能还有设备未列出）
    {68, u"IDS_FOUND_DEVICE_LIMIT",
     u"%1 devices were found (search limit reached; more may not be listed)",
     u"%1 "
     u"\u53F0\u8BBE\u5907\u88AB\u627E\u5230\uFF08\u5DF2\u8FBE\u641C\u7D22\u4E0A\u9650\uFF0C\u53EF"
     u"\u80FD\u8FD8\u6709\u8BBE\u5907\u672A\u5217\u51FA\uFF09"},
    // 搜索未能开始：%1
    {69, u"IDS_SEARCH_NOT_STARTED", u"The search could not start: %1",
     u"\u641C\u7D22\u672A\u80FD\u5F00\u59CB\uFF1A%1"},
    // 端口 16258 正被其他程序占用
    {70, u"IDS_PORT_IN_USE", u"port 16258 is in use by another program",
     u"\u7AEF\u53E3 16258 \u6B63\u88AB\u5176\u4ED6\u7A0B\u5E8F\u5360\u7528"},
    // 发往 %1 的命令未能发出：%2
    {71, u"IDS_COMMAND_NOT_SENT", u"The command to %1 could not be sent: %2",
     u"\u53D1\u5F80 %1 \u7684\u547D\u4EE4\u672A\u80FD\u53D1\u51FA\uFF1A%2"},
    // 以下设备的命令未能发出：\n%1
    {72, u"IDS_BATCH_NOT_SENT", u"The commands to these devices could not be sent:\n%1",
     u"\u4EE5\u4E0B\u8BBE\u5907\u7684\u547D\u4EE4\u672A\u80FD\u53D1\u51FA\uFF1A\n%1"},
    // 所有网口
    {73, u"IDS_ALL_INTERFACES", u"All interfaces", u"\u6240\u6709\u7F51\u53E3"},
    // 不在其应答地址 %1/%2 的子网内：通常无法从本机打开其网页。请给它设置该子网内的地址。
    {74, u"IDS_MARK_WRONG_SUBNET",
     u"Not on the subnet of %1/%2, the address it answered on: its web page is usually unreachable "
     u"from here. Give it an address on this subnet.",
     u"\u4E0D\u5728\u5176\u5E94\u7B54\u5730\u5740 %1/%2 "
     u"\u7684\u5B50\u7F51\u5185\uFF1A\u901A\u5E38\u65E0\u6CD5\u4ECE\u672C\u673A\u6253\u5F00\u5176"
     u"\u7F51\u9875\u3002\u8BF7\u7ED9\u5B83\u8BBE\u7F6E\u8BE5\u5B50\u7F51\u5185\u7684\u5730\u5740"
     u"\u3002"},
    // IP地址冲突：%1 也以此IP地址应答。
    {75, u"IDS_MARK_ADDRESS_CONFLICT",
     u"IP address conflict: %1 answered with the same IP address.",
     u"IP\u5730\u5740\u51B2\u7A81\uFF1A%1 \u4E5F\u4EE5\u6B64IP\u5730\u5740\u5E94\u7B54\u3002"},
    // IP地址 %1 已被列表中的另一台设备（%2）占用。仍要应用吗？
    {76, u"IDS_ADDRESS_HELD",
     u"The IP address %1 is already held by another device in the list (%2). Apply it anyway?",
     u"IP\u5730\u5740 %1 "
     u"\u5DF2\u88AB\u5217\u8868\u4E2D\u7684\u53E6\u4E00\u53F0\u8BBE\u5907\uFF08%"
     u"2\uFF09\u5360\u7528\u3002\u4ECD\u8981\u5E94\u7528\u5417\uFF1F"},
    // 以下地址已被列表中的其他设备占用：\n%1\n仍要继续批量修改吗？
    {77, u"IDS_BATCH_ADDRESS_HELD",
     u"These addresses are already held by other devices in the list:\n%1\nGo on with the batch "
     u"anyway?",
     u"\u4EE5\u4E0B\u5730\u5740\u5DF2\u88AB\u5217\u8868\u4E2D\u7684\u5176\u4ED6\u8BBE\u5907\u5360"
     u"\u7528\uFF1A\n%1\n\u4ECD\u8981\u7EE7\u7EED\u6279\u91CF\u4FEE\u6539\u5417\uFF1F"},
    // 列表
    {78, u"IDS_LIST_MENU", u"List", u"\u5217\u8868"},
    // 导出…
    {79, u"IDS_EXPORT", u"Export\u2026", u"\u5BFC\u51FA\u2026"},
    // 筛选
    {80, u"IDS_FILTER", u"Filter", u"\u7B5B\u9009"},
    // 导出列表
    {81, u"IDS_EXPORT_TITLE", u"Export List", u"\u5BFC\u51FA\u5217\u8868"},
    // 列表无法写入 %1：%2
    {82, u"IDS_EXPORT_FAILED", u"The list could not be written to %1: %2",
     u"\u5217\u8868\u65E0\u6CD5\u5199\u5165 %1\uFF1A%2"},
    // 显示 %2 台中的 %1 台
    {83, u"IDS_FILTER_SHOWING", u"showing %1 of %2",
     u"\u663E\u793A %2 \u53F0\u4E2D\u7684 %1 \u53F0"},
    // %2 项更改中已确认 %1 项
    {84, u"IDS_CHANGES_CONFIRMED", u"%1 of %2 changes confirmed",
     u"%2 \u9879\u66F4\u6539\u4E2D\u5DF2\u786E\u8BA4 %1 \u9879"},
    // ；等待 %1
    {85, u"IDS_CHANGES_WAITING", u"; waiting for %1", u"\uFF1B\u7B49\u5F85 %1"},
    // 再次搜索
    {86, u"IDS_SEARCH_AGAIN", u"Search again", u"\u518D\u6B21\u641C\u7D22"},
    // 发给此设备的更改尚未在其应答中确认
    {87, u"IDS_CHANGE_UNCONFIRMED",
     u"The change sent to this device is not confirmed by its answer yet",
     u"\u53D1\u7ED9\u6B64\u8BBE\u5907\u7684\u66F4\u6539\u5C1A\u672A\u5728\u5176\u5E94\u7B54\u4E2D"
     u"\u786E\u8BA4"},
    // 设备列表
    {88, u"IDS_ACC_DEVICE_LIST", u"Device list", u"\u8BBE\u5907\u5217\u8868"},
    // 搜索进度
    {89, u"IDS_ACC_PROGRESS", u"Search progress", u"\u641C\u7D22\u8FDB\u5EA6"},
    // 搜索状态
    {90, u"IDS_ACC_STATUS", u"Search status", u"\u641C\u7D22\u72B6\u6001"},
    // 筛选列表
    {91, u"IDS_ACC_FILTER", u"Filter the list", u"\u7B5B\u9009\u5217\u8868"},
    // 列表提示
    {92, u"IDS_ACC_NOTICE", u"List notice", u"\u5217\u8868\u63D0\u793A"},
    // 设备报告的地址 %1 代表本机，而不是该设备。仍要打开其网页吗？
    {93, u"IDS_PAGE_UNSPECIFIED",
     u"The device reports the address %1, which stands for this computer, not for the device. Open "
     u"its web page anyway?",
     u"\u8BBE\u5907\u62A5\u544A\u7684\u5730\u5740 %1 "
     u"\u4EE3\u8868\u672C\u673A\uFF0C\u800C\u4E0D\u662F\u8BE5\u8BBE\u5907\u3002\u4ECD\u8981\u6253"
     u"\u5F00\u5176\u7F51\u9875\u5417\uFF1F"},
    // 设备报告的是回环地址 %1：网页将在本机上打开，而不是在设备上。仍要打开吗？
    {94, u"IDS_PAGE_LOOPBACK",
     u"The device reports the loopback address %1: the page would open on this computer, not on "
     u"the device. Open it anyway?",
     u"\u8BBE\u5907\u62A5\u544A\u7684\u662F\u56DE\u73AF\u5730\u5740 "
     u"%1\uFF1A\u7F51\u9875\u5C06\u5728\u672C\u673A\u4E0A\u6253\u5F00\uFF0C\u800C\u4E0D\u662F\u5728"
     u"\u8BBE\u5907\u4E0A\u3002\u4ECD\u8981\u6253\u5F00\u5417\uFF1F"},
    // 设备报告的是广播地址 %1，它指向网络中的所有主机，而不是一台设备。仍要打开其网页吗？
    {95, u"IDS_PAGE_BROADCAST",
     u"The device reports the broadcast address %1, which names every host of a network, not one "
     u"device. Open its web page anyway?",
     u"\u8BBE\u5907\u62A5\u544A\u7684\u662F\u5E7F\u64AD\u5730\u5740 "
     u"%1\uFF0C\u5B83\u6307\u5411\u7F51\u7EDC\u4E2D\u7684\u6240\u6709\u4E3B\u673A\uFF0C\u800C\u4E0D"
     u"\u662F\u4E00\u53F0\u8BBE\u5907\u3002\u4ECD\u8981\u6253\u5F00\u5176\u7F51\u9875\u5417\uFF1F"},
    // 设备报告的是组播地址 %1，它指向一组主机，而不是一台设备。仍要打开其网页吗？
    {96, u"IDS_PAGE_MULTICAST",
     u"The device reports the multicast address %1, which names a group of hosts, not one device. "
     u"Open its web page anyway?",
     u"\u8BBE\u5907\u62A5\u544A\u7684\u662F\u7EC4\u64AD\u5730\u5740 "
     u"%1\uFF0C\u5B83\u6307\u5411\u4E00\u7EC4\u4E3B\u673A\uFF0C\u800C\u4E0D\u662F\u4E00\u53F0\u8BBE"
     u"\u5907\u3002\u4ECD\u8981\u6253\u5F00\u5176\u7F51\u9875\u5417\uFF1F"},
    // 地址 %1
    // 不在设备应答所在网口的子网内：网页通常无法打开，请求还可能被发往其他网络。仍要打开吗？
    {97, u"IDS_PAGE_OFF_SUBNET",
     u"The address %1 is not on the subnet of the interface the device answered on: the page is "
     u"usually unreachable, and the request may go out to another network. Open it anyway?",
     u"\u5730\u5740 %1 "
     u"\u4E0D\u5728\u8BBE\u5907\u5E94\u7B54\u6240\u5728\u7F51\u53E3\u7684\u5B50\u7F51\u5185\uFF1A"
     u"\u7F51\u9875\u901A\u5E38\u65E0\u6CD5\u6253\u5F00\uFF0C\u8BF7\u6C42\u8FD8\u53EF\u80FD\u88AB"
     u"\u53D1\u5F80\u5176\u4ED6\u7F51\u7EDC\u3002\u4ECD\u8981\u6253\u5F00\u5417\uFF1F"},
    // %1：在设备代码页（%3）中超过 %2 个字节，设备不接受更长的内容。请缩短。
    {98, u"IDS_LOGIN_TOO_LONG",
     u"%1: longer than %2 bytes in the device's code page (%3). A device takes no more; shorten "
     u"it.",
     u"%1\uFF1A\u5728\u8BBE\u5907\u4EE3\u7801\u9875\uFF08%3\uFF09\u4E2D\u8D85\u8FC7 %2 "
     u"\u4E2A\u5B57\u8282\uFF0C\u8BBE\u5907\u4E0D\u63A5\u53D7\u66F4\u957F\u7684\u5185\u5BB9\u3002"
     u"\u8BF7\u7F29\u77ED\u3002"},
    // %1：含有设备代码页（%2）无法表示的字符。请改用其他字符。
    {99, u"IDS_LOGIN_CODE_PAGE",
     u"%1: holds characters that the device's code page (%2) cannot carry. Use other characters.",
     u"%1\uFF1A\u542B\u6709\u8BBE\u5907\u4EE3\u7801\u9875\uFF08%"
     u"2\uFF09\u65E0\u6CD5\u8868\u793A\u7684\u5B57\u7B26\u3002\u8BF7\u6539\u7528\u5176\u4ED6\u5B57"
     u"\u7B26\u3002"},
    // %1：含有 NUL 字符，设备会在此处截断。请删除该字符。
    {100, u"IDS_LOGIN_NUL", u"%1: holds a NUL character, where a device would cut it. Remove it.",
     u"%1\uFF1A\u542B\u6709 NUL "
     u"\u5B57\u7B26\uFF0C\u8BBE\u5907\u4F1A\u5728\u6B64\u5904\u622A\u65AD\u3002\u8BF7\u5220\u9664"
     u"\u8BE5\u5B57\u7B26\u3002"},
    // MAC地址冲突：上次搜索收到了此MAC地址的两种不同应答（另一台设备可能在冒充它）。在搜索只收到一种应答之前，不会向它发送任何命令。
    {101, u"IDS_MARK_MAC_CONFLICT",
     u"MAC address conflict: the last search got two different answers for this MAC "
     u"address (another device may be posing as it). No command goes to it until a search "
     u"gets one consistent answer.",
     u"MAC\u5730\u5740\u51B2\u7A81\uFF1A\u4E0A\u6B21\u641C\u7D22\u6536\u5230\u4E86"
     u"\u6B64MAC\u5730\u5740\u7684\u4E24\u79CD\u4E0D\u540C\u5E94\u7B54\uFF08\u53E6"
     u"\u4E00\u53F0\u8BBE\u5907\u53EF\u80FD\u5728\u5192\u5145\u5B83\uFF09\u3002\u5728"
     u"\u641C\u7D22\u53EA\u6536\u5230\u4E00\u79CD\u5E94\u7B54\u4E4B\u524D\uFF0C\u4E0D"
     u"\u4F1A\u5411\u5B83\u53D1\u9001\u4EFB\u4F55\u547D\u4EE4\u3002"},
    // 以下MAC地址在上次搜索中收到了两种不同的应答，不会向其发送命令：\n%1\n请再次搜索；搜索只收到一种应答后即可发送。
    {102, u"IDS_MAC_CONFLICT_REFUSED",
     u"The last search got two different answers for these MAC addresses, so no command "
     u"goes to them:\n%1\nSearch again; commands go out once a search gets one consistent "
     u"answer.",
     u"\u4EE5\u4E0BMAC\u5730\u5740\u5728\u4E0A\u6B21\u641C\u7D22\u4E2D\u6536\u5230"
     u"\u4E86\u4E24\u79CD\u4E0D\u540C\u7684\u5E94\u7B54\uFF0C\u4E0D\u4F1A\u5411\u5176"
     u"\u53D1\u9001\u547D\u4EE4\uFF1A\n%1\n\u8BF7\u518D\u6B21\u641C\u7D22\uFF1B\u641C"
     u"\u7D22\u53EA\u6536\u5230\u4E00\u79CD\u5E94\u7B54\u540E\u5373\u53EF\u53D1\u9001"
     u"\u3002"},
    // 上次搜索收到了此MAC地址的两种不同应答（MAC地址冲突），请再次搜索
    {103, u"IDS_MAC_CONFLICT_REASON",
     u"the last search got two different answers for this MAC address (a MAC conflict); "
     u"search again",
     u"\u4E0A\u6B21\u641C\u7D22\u6536\u5230\u4E86\u6B64MAC\u5730\u5740\u7684\u4E24"
     u"\u79CD\u4E0D\u540C\u5E94\u7B54\uFF08MAC\u5730\u5740\u51B2\u7A81\uFF09\uFF0C"
     u"\u8BF7\u518D\u6B21\u641C\u7D22"},
    // 设置无法保存（%1），下次启动时不会保留此选择。
    {104, u"IDS_SETTINGS_NOT_SAVED",
     u"The settings could not be saved (%1); this choice will not be kept for the next start.",
     u"\u8BBE\u7F6E\u65E0\u6CD5\u4FDD\u5B58\uFF08%"
     u"1\uFF09\uFF0C\u4E0B\u6B21\u542F\u52A8\u65F6\u4E0D\u4F1A\u4FDD\u7559\u6B64\u9009\u62E9"
     u"\u3002"},
    // 应用方案…
    {105, u"IDS_APPLY_PLAN", u"Apply plan\u2026", u"\u5E94\u7528\u65B9\u6848\u2026"},
    // 应用方案
    {106, u"IDS_PLAN_TITLE", u"Apply Plan", u"\u5E94\u7528\u65B9\u6848"},
    // 打开…
    {107, u"IDS_PLAN_OPEN", u"Open\u2026", u"\u6253\u5F00\u2026"},
    // 打开方案
    {108, u"IDS_PLAN_OPEN_TITLE", u"Open Plan", u"\u6253\u5F00\u65B9\u6848"},
    // 请打开方案：MAC地址及其设置的CSV或JSON文件。
    {109, u"IDS_PLAN_NO_FILE",
     u"Open a plan: a CSV or JSON file of MAC addresses and their settings.",
     u"\u8BF7\u6253\u5F00\u65B9\u6848\uFF1AMAC\u5730\u5740\u53CA\u5176\u8BBE\u7F6E\u7684CSV\u6216JS"
     u"ON\u6587\u4EF6\u3002"},
    // 保存报告…
    {110, u"IDS_PLAN_SAVE_REPORT", u"Save report\u2026", u"\u4FDD\u5B58\u62A5\u544A\u2026"},
    // 保存报告
    {111, u"IDS_PLAN_REPORT_TITLE", u"Save Report", u"\u4FDD\u5B58\u62A5\u544A"},
    // 无法将报告写入%1：%2
    {112, u"IDS_PLAN_REPORT_FAILED", u"The report could not be written to %1: %2",
     u"\u65E0\u6CD5\u5C06\u62A5\u544A\u5199\u5165%1\uFF1A%2"},
    // 跳过无效和冲突的行
    {113, u"IDS_PLAN_SKIP_BLOCKED", u"Skip invalid and conflicting rows",
     u"\u8DF3\u8FC7\u65E0\u6548\u548C\u51B2\u7A81\u7684\u884C"},
    // 就绪 %1，无变化 %2，未找到 %3，无效 %4，冲突 %5
    {114, u"IDS_PLAN_COUNTS", u"%1 ready, %2 unchanged, %3 not found, %4 invalid, %5 conflict",
     u"\u5C31\u7EEA %1\uFF0C\u65E0\u53D8\u5316 %2\uFF0C\u672A\u627E\u5230 %3\uFF0C\u65E0\u6548 "
     u"%4\uFF0C\u51B2\u7A81 %5"},
    // 已确认 %1，未确认 %2，发送失败 %3，已跳过 %4，无变化 %5，未找到 %6
    {115, u"IDS_PLAN_RESULT_COUNTS",
     u"%1 confirmed, %2 not confirmed, %3 refused, %4 skipped, %5 unchanged, %6 not found",
     u"\u5DF2\u786E\u8BA4 %1\uFF0C\u672A\u786E\u8BA4 %2\uFF0C\u53D1\u9001\u5931\u8D25 "
     u"%3\uFF0C\u5DF2\u8DF3\u8FC7 %4\uFF0C\u65E0\u53D8\u5316 %5\uFF0C\u672A\u627E\u5230 %6"},
    // 正在发送 %1/%2…
    {116, u"IDS_PLAN_SENDING", u"Sending %1 of %2\u2026", u"\u6B63\u5728\u53D1\u9001 %1/%2\u2026"},
    // 正在验证更改…
    {117, u"IDS_PLAN_VERIFYING", u"Verifying the changes\u2026",
     u"\u6B63\u5728\u9A8C\u8BC1\u66F4\u6539\u2026"},
    // 行
    {118, u"IDS_PLAN_LINE", u"Line", u"\u884C"},
    // 状态
    {119, u"IDS_PLAN_STATUS", u"Status", u"\u72B6\u6001"},
    // 原因
    {120, u"IDS_PLAN_REASON", u"Reason", u"\u539F\u56E0"},
    // 就绪
    {121, u"IDS_PLAN_READY", u"ready", u"\u5C31\u7EEA"},
    // 无变化
    {122, u"IDS_PLAN_UNCHANGED", u"unchanged", u"\u65E0\u53D8\u5316"},
    // 未找到
    {123, u"IDS_PLAN_NOT_FOUND", u"not found", u"\u672A\u627E\u5230"},
    // 无效
    {124, u"IDS_PLAN_INVALID", u"invalid", u"\u65E0\u6548"},
    // 冲突
    {125, u"IDS_PLAN_CONFLICT", u"conflict", u"\u51B2\u7A81"},
    // 已确认
    {126, u"IDS_PLAN_CONFIRMED", u"confirmed", u"\u5DF2\u786E\u8BA4"},
    // 未确认
    {127, u"IDS_PLAN_NOT_CONFIRMED", u"not confirmed", u"\u672A\u786E\u8BA4"},
    // 发送失败
    {128, u"IDS_PLAN_REFUSED", u"refused", u"\u53D1\u9001\u5931\u8D25"},
    // 已跳过
    {129, u"IDS_PLAN_SKIPPED", u"skipped", u"\u5DF2\u8DF3\u8FC7"},
    // %1：没有MAC地址
    {130, u"IDS_PLAN_NO_MAC", u"%1: no MAC address", u"%1\uFF1A\u6CA1\u6709MAC\u5730\u5740"},
    // %1：超过%2个字符
    {131, u"IDS_PLAN_TOO_LONG", u"%1: longer than %2 characters",
     u"%1\uFF1A\u8D85\u8FC7%2\u4E2A\u5B57\u7B26"},
    // %1：含有控制字符
    {132, u"IDS_PLAN_CONTROL_CHARACTER", u"%1: holds a control character",
     u"%1\uFF1A\u542B\u6709\u63A7\u5236\u5B57\u7B26"},
    // %1：“%2”不是有效的IPv4地址
    {133, u"IDS_PLAN_BAD_ADDRESS", u"%1: '%2' is not a valid IPv4 address",
     u"%1\uFF1A\u201C%2\u201D\u4E0D\u662F\u6709\u6548\u7684IPv4\u5730\u5740"},
    // %1：“%2”不是on/off、true/false或1/0
    {134, u"IDS_PLAN_BAD_DHCP", u"%1: '%2' is none of on/off, true/false, 1/0",
     u"%1\uFF1A\u201C%2\u201D\u4E0D\u662Fon/off\u3001true/false\u62161/0"},
    // %1：设备自身的值“%2”不是有效的IPv4地址，请在方案中给出
    {135, u"IDS_PLAN_DEVICE_ADDRESS_BAD",
     u"%1: the device's own value '%2' is not a valid IPv4 address; give one in the plan",
     u"%1\uFF1A\u8BBE\u5907\u81EA\u8EAB\u7684\u503C\u201C%"
     u"2\u201D\u4E0D\u662F\u6709\u6548\u7684IPv4\u5730\u5740\uFF0C\u8BF7\u5728\u65B9\u6848\u4E2D"
     u"\u7ED9\u51FA"},
    // %1：忽略大小写时匹配多台设备（%2）
    {136, u"IDS_PLAN_MAC_AMBIGUOUS",
     u"%1: matches several devices when letter case is ignored (%2)",
     u"%1\uFF1A\u5FFD\u7565\u5927\u5C0F\u5199\u65F6\u5339\u914D\u591A\u53F0\u8BBE\u5907\uFF08%"
     u"2\uFF09"},
    // %1：第%2行指定了同一台设备
    {137, u"IDS_PLAN_MAC_TWICE", u"%1: the same device is named on line %2",
     u"%1\uFF1A\u7B2C%2\u884C\u6307\u5B9A\u4E86\u540C\u4E00\u53F0\u8BBE\u5907"},
    // %1：第%2行给出了相同的地址
    {138, u"IDS_PLAN_IP_TWICE", u"%1: the same address is given on line %2",
     u"%1\uFF1A\u7B2C%2\u884C\u7ED9\u51FA\u4E86\u76F8\u540C\u7684\u5730\u5740"},
    // %1：该地址已被%2占用，而方案没有更改它
    {139, u"IDS_PLAN_IP_HELD", u"%1: the address is held by %2, which the plan does not move",
     u"%1\uFF1A\u8BE5\u5730\u5740\u5DF2\u88AB%"
     u"2\u5360\u7528\uFF0C\u800C\u65B9\u6848\u6CA1\u6709\u66F4\u6539\u5B83"},
    // %1：设备的应答不一致（MAC冲突）
    {140, u"IDS_PLAN_MAC_CONFLICT", u"%1: the device's answers disagree (MAC conflict)",
     u"%1\uFF1A\u8BBE\u5907\u7684\u5E94\u7B54\u4E0D\u4E00\u81F4\uFF08MAC\u51B2\u7A81\uFF09"},
    // 网关%1不在%2/%3的子网内
    {141, u"IDS_PLAN_GATEWAY_OUTSIDE", u"The gateway %1 is outside the subnet of %2/%3",
     u"\u7F51\u5173%1\u4E0D\u5728%2/%3\u7684\u5B50\u7F51\u5185"},
    // 新地址不在设备应答所在的%1/%2子网内：设备将从列表中消失
    {142, u"IDS_PLAN_LEAVES_SUBNET",
     u"The new address is not on the subnet of %1/%2, where the device answered: it will drop off "
     u"the list",
     u"\u65B0\u5730\u5740\u4E0D\u5728\u8BBE\u5907\u5E94\u7B54\u6240\u5728\u7684%1/"
     u"%2\u5B50\u7F51\u5185\uFF1A\u8BBE\u5907\u5C06\u4ECE\u5217\u8868\u4E2D\u6D88\u5931"},
    // DHCP保持打开，给出的地址不会被使用
    {143, u"IDS_PLAN_DHCP_KEEPS", u"DHCP stays on, so the addresses given are not used",
     u"DHCP\u4FDD\u6301\u6253\u5F00\uFF0C\u7ED9\u51FA\u7684\u5730\u5740\u4E0D\u4F1A\u88AB\u4F7F"
     u"\u7528"},
    // 未发送：已取消
    {144, u"IDS_PLAN_CANCELLED", u"Not sent: the run was cancelled",
     u"\u672A\u53D1\u9001\uFF1A\u5DF2\u53D6\u6D88"},
    // 验证结束前没有应答显示该更改
    {145, u"IDS_PLAN_NO_ANSWER", u"No answer showed the change before the verification ended",
     u"\u9A8C\u8BC1\u7ED3\u675F\u524D\u6CA1\u6709\u5E94\u7B54\u663E\u793A\u8BE5\u66F4\u6539"},
    // 无法发送：%1
    {146, u"IDS_PLAN_SEND_FAILED", u"Could not be sent: %1", u"\u65E0\u6CD5\u53D1\u9001\uFF1A%1"},
    // 方案%1无法使用：%2
    {147, u"IDS_PLAN_ERROR", u"The plan %1 cannot be used: %2",
     u"\u65B9\u6848%1\u65E0\u6CD5\u4F7F\u7528\uFF1A%2"},
    // 第%1行：
    {148, u"IDS_PLAN_AT_LINE", u"line %1: ", u"\u7B2C%1\u884C\uFF1A"},
    // 列“%1”：
    {149, u"IDS_PLAN_AT_COLUMN", u"column '%1': ", u"\u5217\u201C%1\u201D\uFF1A"},
    // 无法读取：%1
    {150, u"IDS_PLAN_ERR_CANNOT_READ", u"it cannot be read: %1",
     u"\u65E0\u6CD5\u8BFB\u53D6\uFF1A%1"},
    // 文件超过方案允许的最大值%1 MiB
    {151, u"IDS_PLAN_ERR_TOO_LARGE", u"it is larger than %1 MiB, the most a plan may have",
     u"\u6587\u4EF6\u8D85\u8FC7\u65B9\u6848\u5141\u8BB8\u7684\u6700\u5927\u503C%1 MiB"},
    // 文件为UTF-16文本；请另存为CSV（UTF-8或系统代码页）
    {152, u"IDS_PLAN_ERR_UTF16",
     u"it is UTF-16 text; save it as CSV (UTF-8 or the system's code page)",
     u"\u6587\u4EF6\u4E3AUTF-16\u6587\u672C\uFF1B\u8BF7\u53E6\u5B58\u4E3ACSV\uFF08UTF-"
     u"8\u6216\u7CFB\u7EDF\u4EE3\u7801\u9875\uFF09"},
    // 文件为空；方案以列名标题行开头（mac、ip……）
    {153, u"IDS_PLAN_ERR_EMPTY",
     u"it is empty; a plan starts with a header row naming its columns (mac, ip, ...)",
     u"\u6587\u4EF6\u4E3A\u7A7A\uFF1B\u65B9\u6848\u4EE5\u5217\u540D\u6807\u9898\u884C\u5F00\u5934"
     u"\uFF08mac\u3001ip\u2026\u2026\uFF09"},
    // 没有数据行
    {154, u"IDS_PLAN_ERR_NO_ROWS", u"it has no rows", u"\u6CA1\u6709\u6570\u636E\u884C"},
    // 超过方案允许的最多%1行
    {155, u"IDS_PLAN_ERR_TOO_MANY_ROWS", u"it has more than %1 rows, the most a plan may have",
     u"\u8D85\u8FC7\u65B9\u6848\u5141\u8BB8\u7684\u6700\u591A%1\u884C"},
    // 未知列“%1”；已知列为%2
    {156, u"IDS_PLAN_ERR_UNKNOWN_COLUMN", u"unknown column '%1'; the known columns are %2",
     u"\u672A\u77E5\u5217\u201C%1\u201D\uFF1B\u5DF2\u77E5\u5217\u4E3A%2"},
    // 标题行第%1列没有名称
    {157, u"IDS_PLAN_ERR_UNNAMED_COLUMN", u"column %1 of the header has no name",
     u"\u6807\u9898\u884C\u7B2C%1\u5217\u6CA1\u6709\u540D\u79F0"},
    // 列“%1”出现两次
    {158, u"IDS_PLAN_ERR_DUPLICATE_COLUMN", u"the column '%1' is named twice",
     u"\u5217\u201C%1\u201D\u51FA\u73B0\u4E24\u6B21"},
    // 没有“mac”列：每行须以MAC地址指定设备
    {159, u"IDS_PLAN_ERR_NO_MAC_COLUMN",
     u"no 'mac' column: every row names its device by MAC address",
     u"\u6CA1\u6709\u201Cmac\u201D\u5217\uFF1A\u6BCF\u884C\u987B\u4EE5MAC\u5730\u5740\u6307\u5B9A"
     u"\u8BBE\u5907"},
    // 该行有%1个字段，而标题行有%2个
    {160, u"IDS_PLAN_ERR_FIELD_COUNT", u"the row has %1 fields where the header has %2",
     u"\u8BE5\u884C\u6709%1\u4E2A\u5B57\u6BB5\uFF0C\u800C\u6807\u9898\u884C\u6709%2\u4E2A"},
    // 从此处开始的引号字段没有结束
    {161, u"IDS_PLAN_ERR_UNTERMINATED_QUOTE", u"a quoted field starting here is never closed",
     u"\u4ECE\u6B64\u5904\u5F00\u59CB\u7684\u5F15\u53F7\u5B57\u6BB5\u6CA1\u6709\u7ED3\u675F"},
    // 结束引号后还有文字（引号字段中的引号须写两次）
    {162, u"IDS_PLAN_ERR_TEXT_AFTER_QUOTE",
     u"text follows a closing quote (a quote inside a quoted field is written twice)",
     u"\u7ED3\u675F\u5F15\u53F7\u540E\u8FD8\u6709\u6587\u5B57\uFF08\u5F15\u53F7\u5B57\u6BB5\u4E2D"
     u"\u7684\u5F15\u53F7\u987B\u5199\u4E24\u6B21\uFF09"},
    // 不是有效的JSON：%1
    {163, u"IDS_PLAN_ERR_JSON_SYNTAX", u"not valid JSON: %1",
     u"\u4E0D\u662F\u6709\u6548\u7684JSON\uFF1A%1"},
    // JSON方案须为对象数组，每台设备一个对象
    {164, u"IDS_PLAN_ERR_JSON_NOT_ARRAY", u"a JSON plan is an array of objects, one per device",
     u"JSON\u65B9\u6848\u987B\u4E3A\u5BF9\u8C61\u6570\u7EC4\uFF0C\u6BCF\u53F0\u8BBE\u5907\u4E00"
     u"\u4E2A\u5BF9\u8C61"},
    // 数组的每个元素须为指定一台设备的对象
    {165, u"IDS_PLAN_ERR_JSON_ROW",
     u"each element of the array must be an object naming one device",
     u"\u6570\u7EC4\u7684\u6BCF\u4E2A\u5143\u7D20\u987B\u4E3A\u6307\u5B9A\u4E00\u53F0\u8BBE\u5907"
     u"\u7684\u5BF9\u8C61"},
    // 该值须为文本（或null表示无）
    {166, u"IDS_PLAN_ERR_JSON_TEXT", u"the value must be a text (or null for none)",
     u"\u8BE5\u503C\u987B\u4E3A\u6587\u672C\uFF08\u6216null\u8868\u793A\u65E0\uFF09"},
    // 该值须为true或false、1或0，或文本on/off
    {167, u"IDS_PLAN_ERR_JSON_DHCP", u"the value must be true or false, 1 or 0, or a text on/off",
     u"\u8BE5\u503C\u987B\u4E3Atrue\u6216false\u30011\u62160\uFF0C\u6216\u6587\u672Con/off"},
    // 同一设备给出了两次“%1”
    {168, u"IDS_PLAN_ERR_DUPLICATE_KEY", u"'%1' is given twice for one device",
     u"\u540C\u4E00\u8BBE\u5907\u7ED9\u51FA\u4E86\u4E24\u6B21\u201C%1\u201D"},
    // 导出列表的列%1不属于方案，已忽略
    {169, u"IDS_PLAN_IGNORED",
     u"The exported list's columns %1 are not part of a plan and are ignored",
     u"\u5BFC\u51FA\u5217\u8868\u7684\u5217%"
     u"1\u4E0D\u5C5E\u4E8E\u65B9\u6848\uFF0C\u5DF2\u5FFD\u7565"},
    // 正在搜索… 已找到 %1 台
    {170, u"IDS_SEARCHING_FOUND", u"Searching\u2026 %1 found",
     u"\u6B63\u5728\u641C\u7D22\u2026 \u5DF2\u627E\u5230 %1 \u53F0"},
    // 上次搜索：
    {171, u"IDS_STATS_TITLE", u"Last search:", u"\u4E0A\u6B21\u641C\u7D22\uFF1A"},
    // 从%1发出的请求：已发送%2，被拒绝%3
    {172, u"IDS_STATS_REQUESTS", u"Requests from %1: %2 sent, %3 refused",
     u"\u4ECE%1\u53D1\u51FA\u7684\u8BF7\u6C42\uFF1A\u5DF2\u53D1\u9001%2\uFF0C\u88AB\u62D2\u7EDD%3"},
    // %1：收到%2，保留%3，丢弃%4
    {173, u"IDS_STATS_INTERFACE", u"%1: %2 received, %3 kept, %4 passed over",
     u"%1\uFF1A\u6536\u5230%2\uFF0C\u4FDD\u7559%3\uFF0C\u4E22\u5F03%4"},
    // %1（未搜索）
    {174, u"IDS_STATS_NOT_SEARCHED", u"%1 (not searched)", u"%1\uFF08\u672A\u641C\u7D22\uFF09"},
    // 来自其他网口：%1
    {175, u"IDS_DROP_OTHER_INTERFACE", u"from another interface: %1",
     u"\u6765\u81EA\u5176\u4ED6\u7F51\u53E3\uFF1A%1"},
    // 长度不符：%1
    {176, u"IDS_DROP_WRONG_SIZE", u"wrong size: %1", u"\u957F\u5EA6\u4E0D\u7B26\uFF1A%1"},
    // 标识不符：%1
    {177, u"IDS_DROP_WRONG_MAGIC", u"wrong magic: %1", u"\u6807\u8BC6\u4E0D\u7B26\uFF1A%1"},
    // 命令字不符：%1
    {178, u"IDS_DROP_WRONG_COMMAND", u"wrong command: %1",
     u"\u547D\u4EE4\u5B57\u4E0D\u7B26\uFF1A%1"},
    // 已保留MAC的重复应答：%1
    {179, u"IDS_DROP_REPEAT", u"repeats of a kept MAC: %1",
     u"\u5DF2\u4FDD\u7559MAC\u7684\u91CD\u590D\u5E94\u7B54\uFF1A%1"},
    // 超出上限：%1
    {180, u"IDS_DROP_OVER_BOUND", u"over the bound: %1", u"\u8D85\u51FA\u4E0A\u9650\uFF1A%1"},
    // 诊断…
    {181, u"IDS_DIAGNOSE", u"Diagnose\u2026", u"\u8BCA\u65AD\u2026"},
    // 诊断
    {182, u"IDS_DIAGNOSE_TITLE", u"Diagnose", u"\u8BCA\u65AD"},
    // 正在检查本机并在所有网口上搜索…
    {183, u"IDS_DIAG_RUNNING", u"Checking this host and searching every interface\u2026",
     u"\u6B63\u5728\u68C0\u67E5\u672C\u673A\u5E76\u5728\u6240\u6709\u7F51\u53E3\u4E0A\u641C\u7D22"
     u"\u2026"},
    // 重新诊断
    {184, u"IDS_DIAG_RUN_AGAIN", u"Run again", u"\u91CD\u65B0\u8BCA\u65AD"},
    // 本机
    {185, u"IDS_DIAG_HOST", u"This host", u"\u672C\u673A"},
    // 端口%1：可以绑定
    {186, u"IDS_DIAG_PORT_FREE", u"Port %1: can be bound",
     u"\u7AEF\u53E3%1\uFF1A\u53EF\u4EE5\u7ED1\u5B9A"},
    // 端口%1：无法绑定（%2）
    {187, u"IDS_DIAG_PORT_TAKEN", u"Port %1: cannot be bound (%2)",
     u"\u7AEF\u53E3%1\uFF1A\u65E0\u6CD5\u7ED1\u5B9A\uFF08%2\uFF09"},
    // 占用该端口的其他程序：%1
    {188, u"IDS_DIAG_HOLDERS", u"Other programs on the port: %1",
     u"\u5360\u7528\u8BE5\u7AEF\u53E3\u7684\u5176\u4ED6\u7A0B\u5E8F\uFF1A%1"},
    // 无
    {189, u"IDS_DIAG_NONE", u"none", u"\u65E0"},
    // 接收缓冲区：已分配%1字节，%3个应答的突发申请%2字节
    {190, u"IDS_DIAG_BUFFER",
     u"Receive buffer: %1 bytes granted, %2 asked for a burst of %3 replies",
     u"\u63A5\u6536\u7F13\u51B2\u533A\uFF1A\u5DF2\u5206\u914D%1\u5B57\u8282\uFF0C%"
     u"3\u4E2A\u5E94\u7B54\u7684\u7A81\u53D1\u7533\u8BF7%2\u5B57\u8282"},
    // 接收缓冲区：未知
    {191, u"IDS_DIAG_BUFFER_UNKNOWN", u"Receive buffer: unknown",
     u"\u63A5\u6536\u7F13\u51B2\u533A\uFF1A\u672A\u77E5"},
    // 防火墙：读取自%1
    {192, u"IDS_DIAG_FIREWALL_READ", u"Firewall: read from %1",
     u"\u9632\u706B\u5899\uFF1A\u8BFB\u53D6\u81EA%1"},
    // 防火墙：未知（%1）
    {193, u"IDS_DIAG_FIREWALL_UNREAD", u"Firewall: unknown (%1)",
     u"\u9632\u706B\u5899\uFF1A\u672A\u77E5\uFF08%1\uFF09"},
    // %1：%2；%3；IPv4 %4；防火墙：%5
    {194, u"IDS_DIAG_INTERFACE", u"%1: %2; %3; IPv4 %4; firewall: %5",
     u"%1\uFF1A%2\uFF1B%3\uFF1BIPv4 %4\uFF1B\u9632\u706B\u5899\uFF1A%5"},
    // 已禁用
    {195, u"IDS_DIAG_STATE_DOWN", u"down", u"\u5DF2\u7981\u7528"},
    // 已启用，无连接
    {196, u"IDS_DIAG_STATE_NO_LINK", u"up, no link", u"\u5DF2\u542F\u7528\uFF0C\u65E0\u8FDE\u63A5"},
    // 已启用，已连接
    {197, u"IDS_DIAG_STATE_UP", u"up, running", u"\u5DF2\u542F\u7528\uFF0C\u5DF2\u8FDE\u63A5"},
    // 放行
    {198, u"IDS_DIAG_FW_OPEN", u"open", u"\u653E\u884C"},
    // 拦截
    {199, u"IDS_DIAG_FW_BLOCKED", u"blocked", u"\u62E6\u622A"},
    // 可能拦截
    {200, u"IDS_DIAG_FW_MAY_BLOCK", u"may block", u"\u53EF\u80FD\u62E6\u622A"},
    // 未知
    {201, u"IDS_DIAG_FW_UNKNOWN", u"unknown", u"\u672A\u77E5"},
    // 搜索：已发送请求%1个，被拒绝%2个；收到数据报%3个，保留%4个
    {202, u"IDS_DIAG_SEARCH_COUNTS",
     u"Search: %1 requests sent, %2 refused; %3 datagrams received, %4 kept",
     u"\u641C\u7D22\uFF1A\u5DF2\u53D1\u9001\u8BF7\u6C42%1\u4E2A\uFF0C\u88AB\u62D2\u7EDD%"
     u"2\u4E2A\uFF1B\u6536\u5230\u6570\u636E\u62A5%3\u4E2A\uFF0C\u4FDD\u7559%4\u4E2A"},
    // 结论：%1
    {203, u"IDS_DIAG_VERDICT", u"Verdict: %1", u"\u7ED3\u8BBA\uFF1A%1"},
    // 本机：%1
    {204, u"IDS_DIAG_HOST_VERDICT", u"This host: %1", u"\u672C\u673A\uFF1A%1"},
    // 进程%1（%2）
    {205, u"IDS_DIAG_PROCESS", u"process %1 (%2)", u"\u8FDB\u7A0B%1\uFF08%2\uFF09"},
    // 用户%1的程序（当前用户无权查看）
    {206, u"IDS_DIAG_USER_PROGRAM", u"a program of user %1 that this user may not inspect",
     u"\u7528\u6237%"
     u"1\u7684\u7A0B\u5E8F\uFF08\u5F53\u524D\u7528\u6237\u65E0\u6743\u67E5\u770B\uFF09"},
    // 系统未指明的程序
    {207, u"IDS_DIAG_UNNAMED_PROGRAM", u"a program the system does not name",
     u"\u7CFB\u7EDF\u672A\u6307\u660E\u7684\u7A0B\u5E8F"},
    // ，
    {208, u"IDS_LIST_SEPARATOR", u", ", u"\uFF0C"},
    // %1台设备应答
    {209, u"IDS_VERDICT_DEVICES", u"%1 devices answered", u"%1\u53F0\u8BBE\u5907\u5E94\u7B54"},
    // 端口%1被%2占用
    {210, u"IDS_VERDICT_PORT_HELD", u"port %1 is held by %2",
     u"\u7AEF\u53E3%1\u88AB%2\u5360\u7528"},
    // 搜索无法开始：%1
    {211, u"IDS_VERDICT_SEARCH_FAILED", u"the search could not start: %1",
     u"\u641C\u7D22\u65E0\u6CD5\u5F00\u59CB\uFF1A%1"},
    // %1已禁用
    {212, u"IDS_VERDICT_DOWN", u"%1 is down", u"%1\u5DF2\u7981\u7528"},
    // %1已启用但没有连接（未接网线、没有无线信号或对端没有设备）
    {213, u"IDS_VERDICT_NO_LINK",
     u"%1 is up but has no link (no cable, no radio, or nothing attached to it)",
     u"%1\u5DF2\u542F\u7528\u4F46\u6CA1\u6709\u8FDE\u63A5\uFF08\u672A\u63A5\u7F51\u7EBF\u3001\u6CA1"
     u"\u6709\u65E0\u7EBF\u4FE1\u53F7\u6216\u5BF9\u7AEF\u6CA1\u6709\u8BBE\u5907\uFF09"},
    // %1是%2的端口：通过%2搜索
    {214, u"IDS_VERDICT_BRIDGE_PORT", u"%1 is a port of %2: it is searched through %2",
     u"%1\u662F%2\u7684\u7AEF\u53E3\uFF1A\u901A\u8FC7%2\u641C\u7D22"},
    // %1没有IPv4地址：无法从它搜索
    {215, u"IDS_VERDICT_NO_ADDRESS", u"%1 has no IPv4 address: there is nothing to search from",
     u"%1\u6CA1\u6709IPv4\u5730\u5740\uFF1A\u65E0\u6CD5\u4ECE\u5B83\u641C\u7D22"},
    // %1未被搜索
    {216, u"IDS_VERDICT_NOT_SEARCHED", u"%1 was not searched", u"%1\u672A\u88AB\u641C\u7D22"},
    // 系统拒绝在%1上发送搜索请求（%2次）：没有询问任何设备
    {217, u"IDS_VERDICT_REQUEST_REFUSED",
     u"the system refused to send the search request on %1 (%2 times): no device was asked",
     u"\u7CFB\u7EDF\u62D2\u7EDD\u5728%1\u4E0A\u53D1\u9001\u641C\u7D22\u8BF7\u6C42\uFF08%"
     u"2\u6B21\uFF09\uFF1A\u6CA1\u6709\u8BE2\u95EE\u4EFB\u4F55\u8BBE\u5907"},
    // %2上收到%1个数据报，但没有一个是设备的应答（%3）
    {218, u"IDS_VERDICT_ONLY_JUNK",
     u"%1 datagrams came in on %2 but none was a device's reply (%3)",
     u"%2\u4E0A\u6536\u5230%"
     u"1\u4E2A\u6570\u636E\u62A5\uFF0C\u4F46\u6CA1\u6709\u4E00\u4E2A\u662F\u8BBE\u5907\u7684\u5E94"
     u"\u7B54\uFF08%3\uFF09"},
    // 请求已发出，但没有任何应答：%1
    {219, u"IDS_VERDICT_NOTHING_BACK", u"requests went out but nothing came back: %1",
     u"\u8BF7\u6C42\u5DF2\u53D1\u51FA\uFF0C\u4F46\u6CA1\u6709\u4EFB\u4F55\u5E94\u7B54\uFF1A%1"},
    // 本机防火墙（%1）丢弃UDP %2：%3
    {220, u"IDS_VERDICT_FIREWALL_DROPS", u"the host firewall (%1) drops UDP %2: %3",
     u"\u672C\u673A\u9632\u706B\u5899\uFF08%1\uFF09\u4E22\u5F03UDP %2\uFF1A%3"},
    // 本机防火墙（%1）可能丢弃UDP %2：%3
    {221, u"IDS_VERDICT_FIREWALL_MAY_DROP", u"the host firewall (%1) may drop UDP %2: %3",
     u"\u672C\u673A\u9632\u706B\u5899\uFF08%1\uFF09\u53EF\u80FD\u4E22\u5F03UDP %2\uFF1A%3"},
    // 无法读取本机防火墙的规则（%1），它可能丢弃UDP %2
    {222, u"IDS_VERDICT_FIREWALL_UNKNOWN",
     u"the host firewall's rules could not be read (%1), so it may drop UDP %2",
     u"\u65E0\u6CD5\u8BFB\u53D6\u672C\u673A\u9632\u706B\u5899\u7684\u89C4\u5219\uFF08%"
     u"1\uFF09\uFF0C\u5B83\u53EF\u80FD\u4E22\u5F03UDP %2"},
    // %1是VPN隧道：设备很少位于隧道之后
    {223, u"IDS_VERDICT_TUNNEL", u"%1 is a VPN tunnel: devices are rarely behind one",
     u"%1\u662FVPN\u96A7\u9053\uFF1A\u8BBE\u5907\u5F88\u5C11\u4F4D\u4E8E\u96A7\u9053\u4E4B\u540E"},
    // %1是虚拟网口（%2）：设备很少位于其后
    {224, u"IDS_VERDICT_VIRTUAL", u"%1 is a virtual interface (%2): devices are rarely behind one",
     u"%1\u662F\u865A\u62DF\u7F51\u53E3\uFF08%"
     u"2\uFF09\uFF1A\u8BBE\u5907\u5F88\u5C11\u4F4D\u4E8E\u5176\u540E"},
    // 许多无线接入点会隔离客户端之间的广播；请改用有线网口
    {225, u"IDS_VERDICT_WIFI",
     u"many access points keep Wi-Fi clients from each other's broadcasts; try a wired interface",
     u"\u8BB8\u591A\u65E0\u7EBF\u63A5\u5165\u70B9\u4F1A\u9694\u79BB\u5BA2\u6237\u7AEF\u4E4B\u95F4"
     u"\u7684\u5E7F\u64AD\uFF1B\u8BF7\u6539\u7528\u6709\u7EBF\u7F51\u53E3"},
    // 端口%1与%2共用，它可能收走设备的应答
    {226, u"IDS_VERDICT_PORT_SHARED",
     u"port %1 is shared with %2, which may take the devices' answers",
     u"\u7AEF\u53E3%1\u4E0E%"
     u"2\u5171\u7528\uFF0C\u5B83\u53EF\u80FD\u6536\u8D70\u8BBE\u5907\u7684\u5E94\u7B54"},
    // 此网段没有设备应答；路由器之后的设备收不到广播
    {227, u"IDS_VERDICT_NO_ANSWER",
     u"no device on this segment answered; devices behind a router do not hear a broadcast",
     u"\u6B64\u7F51\u6BB5\u6CA1\u6709\u8BBE\u5907\u5E94\u7B54\uFF1B\u8DEF\u7531\u5668\u4E4B\u540E"
     u"\u7684\u8BBE\u5907\u6536\u4E0D\u5230\u5E7F\u64AD"},
    // 接收缓冲区为%1字节；%2个应答的突发需要%3字节，大型现场的应答可能丢失
    {228, u"IDS_VERDICT_BUFFER_SMALL",
     u"the receive buffer is %1 bytes; a burst of %2 replies needs %3, so replies of a large site "
     u"may be lost",
     u"\u63A5\u6536\u7F13\u51B2\u533A\u4E3A%1\u5B57\u8282\uFF1B%"
     u"2\u4E2A\u5E94\u7B54\u7684\u7A81\u53D1\u9700\u8981%"
     u"3\u5B57\u8282\uFF0C\u5927\u578B\u73B0\u573A\u7684\u5E94\u7B54\u53EF\u80FD\u4E22\u5931"},
    // ；请调高%1，例如 sysctl -w %1=%2
    {229, u"IDS_VERDICT_BUFFER_RAISE", u"; raise %1, e.g. sysctl -w %1=%2",
     u"\uFF1B\u8BF7\u8C03\u9AD8%1\uFF0C\u4F8B\u5982 sysctl -w %1=%2"},
    // 无法打开套接字来测量接收缓冲区
    {230, u"IDS_VERDICT_BUFFER_UNKNOWN", u"no socket could be opened to measure the receive buffer",
     u"\u65E0\u6CD5\u6253\u5F00\u5957\u63A5\u5B57\u6765\u6D4B\u91CF\u63A5\u6536\u7F13\u51B2\u533A"},
    // 发往%1的请求：已发送%2，被拒绝%3
    {231, u"IDS_STATS_REQUESTS_TO", u"Requests to %1: %2 sent, %3 refused",
     u"\u53D1\u5F80%1\u7684\u8BF7\u6C42\uFF1A\u5DF2\u53D1\u9001%2\uFF0C\u88AB\u62D2\u7EDD%3"},
    // 路由器之后的设备收不到广播：“列表 →
    // 搜索子网…”以单播询问子网中的每个地址，只有以单播应答的设备才能跨路由器应答。
    {232, u"IDS_DIAG_ROUTER_HINT",
     u"Devices behind a router do not hear a broadcast: List \u2192 \"Search a subnet\u2026\" asks "
     u"every address of a subnet by unicast, and only devices that answer by unicast can answer "
     u"across a router.",
     u"\u8DEF\u7531\u5668\u4E4B\u540E\u7684\u8BBE\u5907\u6536\u4E0D\u5230\u5E7F\u64AD\uFF1A\u201C"
     u"\u5217\u8868 \u2192 "
     u"\u641C\u7D22\u5B50\u7F51\u2026\u201D\u4EE5\u5355\u64AD\u8BE2\u95EE\u5B50\u7F51\u4E2D\u7684"
     u"\u6BCF\u4E2A\u5730\u5740\uFF0C\u53EA\u6709\u4EE5\u5355\u64AD\u5E94\u7B54\u7684\u8BBE\u5907"
     u"\u624D\u80FD\u8DE8\u8DEF\u7531\u5668\u5E94\u7B54\u3002"},
    // 搜索子网…
    {233, u"IDS_SEARCH_SUBNET", u"Search a subnet\u2026", u"\u641C\u7D22\u5B50\u7F51\u2026"},
    // 搜索子网
    {234, u"IDS_SEARCH_SUBNET_TITLE", u"Search a Subnet", u"\u641C\u7D22\u5B50\u7F51"},
    // 以单播询问的子网，CIDR格式，以逗号分隔（最多%1个地址）。只有以单播应答的设备才能跨路由器应答。
    {235, u"IDS_SEARCH_SUBNET_PROMPT",
     u"Subnets to ask by unicast, in CIDR form, separated by commas (at most %1 addresses). Only "
     u"devices that answer by unicast can answer across a router.",
     u"\u4EE5\u5355\u64AD\u8BE2\u95EE\u7684\u5B50\u7F51\uFF0CCIDR\u683C\u5F0F\uFF0C\u4EE5\u9017"
     u"\u53F7\u5206\u9694\uFF08\u6700\u591A%"
     u"1\u4E2A\u5730\u5740\uFF09\u3002\u53EA\u6709\u4EE5\u5355\u64AD\u5E94\u7B54\u7684\u8BBE\u5907"
     u"\u624D\u80FD\u8DE8\u8DEF\u7531\u5668\u5E94\u7B54\u3002"},
    // “%1”不是CIDR格式的IPv4子网（例如 192.168.5.0/24）。
    {236, u"IDS_SEARCH_SUBNET_NOT_CIDR",
     u"'%1' is not an IPv4 subnet in CIDR form (such as 192.168.5.0/24).",
     u"\u201C%1\u201D\u4E0D\u662FCIDR\u683C\u5F0F\u7684IPv4\u5B50\u7F51\uFF08\u4F8B\u5982 "
     u"192.168.5.0/24\uFF09\u3002"},
    // 这些子网共有%1个地址；一次搜索最多询问%2个。
    {237, u"IDS_SEARCH_SUBNET_TOO_MANY",
     u"The subnets hold %1 addresses; one search asks at most %2.",
     u"\u8FD9\u4E9B\u5B50\u7F51\u5171\u6709%"
     u"1\u4E2A\u5730\u5740\uFF1B\u4E00\u6B21\u641C\u7D22\u6700\u591A\u8BE2\u95EE%2\u4E2A\u3002"},
    // %1：第%2行及另外%3行指定了同一台设备
    {238, u"IDS_PLAN_MAC_TWICE_MORE", u"%1: the same device is named on line %2 and %3 more",
     u"%1\uFF1A\u7B2C%2\u884C\u53CA\u53E6\u5916%"
     u"3\u884C\u6307\u5B9A\u4E86\u540C\u4E00\u53F0\u8BBE\u5907"},
    // %1：第%2行及另外%3行给出了相同的地址
    {239, u"IDS_PLAN_IP_TWICE_MORE", u"%1: the same address is given on line %2 and %3 more",
     u"%1\uFF1A\u7B2C%2\u884C\u53CA\u53E6\u5916%"
     u"3\u884C\u7ED9\u51FA\u4E86\u76F8\u540C\u7684\u5730\u5740"},
    // %1：“%2”是未指定地址，设备不能使用
    {240, u"IDS_PLAN_IP_UNSPECIFIED",
     u"%1: '%2' is the unspecified address, which no device can hold",
     u"%1\uFF1A\u201C%"
     u"2\u201D\u662F\u672A\u6307\u5B9A\u5730\u5740\uFF0C\u8BBE\u5907\u4E0D\u80FD\u4F7F\u7528"},
    // %1：“%2”是环回地址，设备不能使用
    {241, u"IDS_PLAN_IP_LOOPBACK", u"%1: '%2' is a loopback address, which no device can hold",
     u"%1\uFF1A\u201C%"
     u"2\u201D\u662F\u73AF\u56DE\u5730\u5740\uFF0C\u8BBE\u5907\u4E0D\u80FD\u4F7F\u7528"},
    // %1：“%2”是组播地址，设备不能使用
    {242, u"IDS_PLAN_IP_MULTICAST", u"%1: '%2' is a multicast address, which no device can hold",
     u"%1\uFF1A\u201C%"
     u"2\u201D\u662F\u7EC4\u64AD\u5730\u5740\uFF0C\u8BBE\u5907\u4E0D\u80FD\u4F7F\u7528"},
    // %1：“%2”是其子网（掩码%3）的广播地址，设备不能使用
    {243, u"IDS_PLAN_IP_BROADCAST",
     u"%1: '%2' is the broadcast address of its subnet (mask %3), which no device can hold",
     u"%1\uFF1A\u201C%2\u201D\u662F\u5176\u5B50\u7F51\uFF08\u63A9\u7801%"
     u"3\uFF09\u7684\u5E7F\u64AD\u5730\u5740\uFF0C\u8BBE\u5907\u4E0D\u80FD\u4F7F\u7528"},
    // %1：“%2”是其子网（掩码%3）的网络地址，设备不能使用
    {244, u"IDS_PLAN_IP_NETWORK",
     u"%1: '%2' is the network address of its subnet (mask %3), which no device can hold",
     u"%1\uFF1A\u201C%2\u201D\u662F\u5176\u5B50\u7F51\uFF08\u63A9\u7801%"
     u"3\uFF09\u7684\u7F51\u7EDC\u5730\u5740\uFF0C\u8BBE\u5907\u4E0D\u80FD\u4F7F\u7528"},
    // 子网掩码%1不连续（其中的1位并非全在前面）；设备可能不接受
    {245, u"IDS_PLAN_MASK_NOT_CONTIGUOUS",
     u"The mask %1 is not contiguous (its one bits do not all come first); the device may not take "
     u"it",
     u"\u5B50\u7F51\u63A9\u7801%"
     u"1\u4E0D\u8FDE\u7EED\uFF08\u5176\u4E2D\u76841\u4F4D\u5E76\u975E\u5168\u5728\u524D\u9762\uFF09"
     u"\uFF1B\u8BBE\u5907\u53EF\u80FD\u4E0D\u63A5\u53D7"},
    // 这是符号链接，不会经由它写入
    {246, u"IDS_FILE_IS_SYMLINK", u"it is a symbolic link, and nothing is written through one",
     u"\u8FD9\u662F\u7B26\u53F7\u94FE\u63A5\uFF0C\u4E0D\u4F1A\u7ECF\u7531\u5B83\u5199\u5165"},
    // 这不是普通文件（而是管道、设备或文件夹）
    {247, u"IDS_FILE_NOT_REGULAR", u"it is not a regular file (but a pipe, device or folder)",
     u"\u8FD9\u4E0D\u662F\u666E\u901A\u6587\u4EF6\uFF08\u800C\u662F\u7BA1\u9053\u3001"
     u"\u8BBE\u5907\u6216\u6587\u4EF6\u5939\uFF09"},
    // 这是计划文件本身
    {248, u"IDS_FILE_IS_PLAN", u"it is the plan file itself",
     u"\u8FD9\u662F\u8BA1\u5212\u6587\u4EF6\u672C\u8EAB"},
    // 接收缓冲区：申请%2字节，已分配%1字节；%3台设备的突发（%4个应答）约占%5字节
    {249, u"IDS_DIAG_BUFFER_CHARGED",
     u"Receive buffer: %1 bytes granted of %2 asked; a burst of %3 devices (%4 replies) takes "
     u"about %5",
     u"\u63A5\u6536\u7F13\u51B2\u533A\uFF1A\u7533\u8BF7%2\u5B57\u8282\uFF0C\u5DF2\u5206\u914D%"
     u"1\u5B57\u8282\uFF1B%3\u53F0\u8BBE\u5907\u7684\u7A81\u53D1\uFF08%"
     u"4\u4E2A\u5E94\u7B54\uFF09\u7EA6\u5360%5\u5B57\u8282"},
    // 接收缓冲区为%1字节；%2台设备的突发发送%3个应答，约占用其中%4字节（每个应答约%5字节），大型现场的应答可能丢失
    {250, u"IDS_VERDICT_BUFFER_CHARGED",
     u"the receive buffer is %1 bytes; a burst of %2 devices sends %3 replies, which take about "
     u"%4 bytes of it (about %5 per reply), so replies of a large site may be lost",
     u"\u63A5\u6536\u7F13\u51B2\u533A\u4E3A%1\u5B57\u8282\uFF1B%"
     u"2\u53F0\u8BBE\u5907\u7684\u7A81\u53D1\u53D1\u9001%"
     u"3\u4E2A\u5E94\u7B54\uFF0C\u7EA6\u5360\u7528\u5176\u4E2D%"
     u"4\u5B57\u8282\uFF08\u6BCF\u4E2A\u5E94\u7B54\u7EA6%"
     u"5\u5B57\u8282\uFF09\uFF0C\u5927\u578B\u73B0\u573A\u7684\u5E94\u7B54\u53EF\u80FD\u4E22"
     u"\u5931"},
    // 导出列表的列%1不属于方案，已忽略
    {251, u"IDS_PLAN_IGNORED_ONE",
     u"The exported list's column %1 is not part of a plan and is ignored",
     u"\u5BFC\u51FA\u5217\u8868\u7684\u5217%"
     u"1\u4E0D\u5C5E\u4E8E\u65B9\u6848\uFF0C\u5DF2\u5FFD\u7565"},
    // 站点…
    {252, u"IDS_SITES_MENU", u"Sites\u2026", u"\u7AD9\u70B9\u2026"},
    // 站点
    {253, u"IDS_SITES_TITLE", u"Sites", u"\u7AD9\u70B9"},
    // 代理服务器地址：
    {254, u"IDS_SITES_BROKER", u"Broker address:",
     u"\u4EE3\u7406\u670D\u52A1\u5668\u5730\u5740\uFF1A"},
    // CA证书：
    {255, u"IDS_SITES_CA", u"CA certificate:", u"CA\u8BC1\u4E66\uFF1A"},
    // 客户端证书：
    {256, u"IDS_SITES_CERT", u"Client certificate:", u"\u5BA2\u6237\u7AEF\u8BC1\u4E66\uFF1A"},
    // 私钥：
    {257, u"IDS_SITES_KEY", u"Private key:", u"\u79C1\u94A5\uFF1A"},
    // 私钥口令：
    {258, u"IDS_SITES_PASSPHRASE", u"Key passphrase:", u"\u79C1\u94A5\u53E3\u4EE4\uFF1A"},
    // 浏览…
    {259, u"IDS_SITES_BROWSE", u"Browse\u2026", u"\u6D4F\u89C8\u2026"},
    // 连接
    {260, u"IDS_SITES_CONNECT", u"Connect", u"\u8FDE\u63A5"},
    // 正在连接…
    {261, u"IDS_SITES_CONNECTING", u"Connecting\u2026", u"\u6B63\u5728\u8FDE\u63A5\u2026"},
    // 已连接，控制台名称为%1。
    {262, u"IDS_SITES_CONNECTED", u"Connected as the console %1.",
     u"\u5DF2\u8FDE\u63A5\uFF0C\u63A7\u5236\u53F0\u540D\u79F0\u4E3A%1\u3002"},
    // 尚未填写代理服务器地址。
    {263, u"IDS_SITES_NO_BROKER", u"No broker address is filled in.",
     u"\u5C1A\u672A\u586B\u5199\u4EE3\u7406\u670D\u52A1\u5668\u5730\u5740\u3002"},
    // 代理服务器地址无效：%1
    {264, u"IDS_SITES_BAD_URL", u"The broker address is not valid: %1",
     u"\u4EE3\u7406\u670D\u52A1\u5668\u5730\u5740\u65E0\u6548\uFF1A%1"},
    // 设置无法使用：%1
    {265, u"IDS_SITES_FAIL_SETTINGS", u"The settings cannot be used: %1",
     u"\u8BBE\u7F6E\u65E0\u6CD5\u4F7F\u7528\uFF1A%1"},
    // 无法解析代理服务器的名称%1。
    {266, u"IDS_SITES_FAIL_NAME", u"The broker's name %1 cannot be resolved.",
     u"\u65E0\u6CD5\u89E3\u6790\u4EE3\u7406\u670D\u52A1\u5668\u7684\u540D\u79F0%1\u3002"},
    // %1的端口%2拒绝连接：那里没有代理服务器在监听。
    {267, u"IDS_SITES_FAIL_REFUSED",
     u"%1 refused the connection on port %2: no broker listens there.",
     u"%1\u7684\u7AEF\u53E3%"
     u"2\u62D2\u7EDD\u8FDE\u63A5\uFF1A\u90A3\u91CC\u6CA1\u6709\u4EE3\u7406\u670D\u52A1\u5668\u5728"
     u"\u76D1\u542C\u3002"},
    // 无法到达%1（没有路由，或超时无应答）。
    {268, u"IDS_SITES_FAIL_UNREACHABLE", u"%1 cannot be reached (no route, or no answer in time).",
     u"\u65E0\u6CD5\u5230\u8FBE%"
     u"1\uFF08\u6CA1\u6709\u8DEF\u7531\uFF0C\u6216\u8D85\u65F6\u65E0\u5E94\u7B54\uFF09\u3002"},
    // TLS：代理服务器的证书不是所选CA签发的（未知CA）。
    {269, u"IDS_SITES_FAIL_UNKNOWN_CA",
     u"TLS: the broker's certificate is not signed by the CA chosen (unknown CA).",
     u"TLS\uFF1A\u4EE3\u7406\u670D\u52A1\u5668\u7684\u8BC1\u4E66\u4E0D\u662F\u6240\u9009CA\u7B7E"
     u"\u53D1\u7684\uFF08\u672A\u77E5CA\uFF09\u3002"},
    // TLS：代理服务器的证书已过期（或尚未生效）。
    {270, u"IDS_SITES_FAIL_EXPIRED",
     u"TLS: the broker's certificate has expired (or is not valid yet).",
     u"TLS\uFF1A\u4EE3\u7406\u670D\u52A1\u5668\u7684\u8BC1\u4E66\u5DF2\u8FC7\u671F\uFF08\u6216"
     u"\u5C1A\u672A\u751F\u6548\uFF09\u3002"},
    // TLS：代理服务器的证书不是签发给%1的（名称不符）。
    {271, u"IDS_SITES_FAIL_WRONG_NAME",
     u"TLS: the broker's certificate is not made out to %1 (wrong name).",
     u"TLS\uFF1A\u4EE3\u7406\u670D\u52A1\u5668\u7684\u8BC1\u4E66\u4E0D\u662F\u7B7E\u53D1\u7ED9%"
     u"1\u7684\uFF08\u540D\u79F0\u4E0D\u7B26\uFF09\u3002"},
    // TLS：代理服务器不接受此客户端证书。
    {272, u"IDS_SITES_FAIL_CERT_REFUSED",
     u"TLS: the broker does not accept this client certificate.",
     u"TLS\uFF1A\u4EE3\u7406\u670D\u52A1\u5668\u4E0D\u63A5\u53D7\u6B64\u5BA2\u6237\u7AEF\u8BC1"
     u"\u4E66\u3002"},
    // 私钥无法打开（口令错误，或与证书不匹配）。
    {273, u"IDS_SITES_FAIL_KEY",
     u"The private key cannot be opened (a wrong passphrase, or it does not match the "
     u"certificate).",
     u"\u79C1\u94A5\u65E0\u6CD5\u6253\u5F00\uFF08\u53E3\u4EE4\u9519\u8BEF\uFF0C\u6216\u4E0E\u8BC1"
     u"\u4E66\u4E0D\u5339\u914D\uFF09\u3002"},
    // 代理服务器拒绝了此控制台（未授权）。
    {274, u"IDS_SITES_FAIL_NOT_AUTHORISED", u"The broker refused this console (not authorised).",
     u"\u4EE3\u7406\u670D\u52A1\u5668\u62D2\u7EDD\u4E86\u6B64\u63A7\u5236\u53F0\uFF08\u672A\u6388"
     u"\u6743\uFF09\u3002"},
    // 连接失败：%1
    {275, u"IDS_SITES_FAIL_OTHER", u"The connection failed: %1",
     u"\u8FDE\u63A5\u5931\u8D25\uFF1A%1"},
    // 私钥口令未能存入系统的密钥库：%1
    {276, u"IDS_SITES_PASSPHRASE_NOT_KEPT",
     u"The key's passphrase could not be kept in the desktop's secret store: %1",
     u"\u79C1\u94A5\u53E3\u4EE4\u672A\u80FD\u5B58\u5165\u7CFB\u7EDF\u7684\u5BC6\u94A5\u5E93\uFF1A%"
     u"1"},
    // 站点：%1
    {277, u"IDS_SITE_ENTRY", u"Site: %1", u"\u7AD9\u70B9\uFF1A%1"},
    // 所有站点
    {278, u"IDS_ALL_SITES", u"All sites", u"\u6240\u6709\u7AD9\u70B9"},
    // 站点
    {279, u"IDS_SITE", u"Site", u"\u7AD9\u70B9"},
    // 站点%1离线：其代理最后一次上线于%2。
    {280, u"IDS_MARK_SITE_OFFLINE", u"Site %1 is offline: its agent last came online at %2.",
     u"\u7AD9\u70B9%"
     u"1\u79BB\u7EBF\uFF1A\u5176\u4EE3\u7406\u6700\u540E\u4E00\u6B21\u4E0A\u7EBF\u4E8E%2\u3002"},
    // %1个站点（%2个离线），%3台设备
    {281, u"IDS_SITES_STATUS", u"%1 sites (%2 offline), %3 devices",
     u"%1\u4E2A\u7AD9\u70B9\uFF08%2\u4E2A\u79BB\u7EBF\uFF09\uFF0C%3\u53F0\u8BBE\u5907"},
    // 与代理服务器的连接已断开：%1
    {282, u"IDS_SITES_LOST", u"The connection to the broker ended: %1",
     u"\u4E0E\u4EE3\u7406\u670D\u52A1\u5668\u7684\u8FDE\u63A5\u5DF2\u65AD\u5F00\uFF1A%1"},
    // 正在连接代理服务器…
    {283, u"IDS_SITES_CONNECTING_STATUS", u"Connecting to the broker\u2026",
     u"\u6B63\u5728\u8FDE\u63A5\u4EE3\u7406\u670D\u52A1\u5668\u2026"},
    // 已接受
    {284, u"IDS_SITE_ANSWER_ACCEPTED", u"accepted", u"\u5DF2\u63A5\u53D7"},
    // 已发送
    {285, u"IDS_SITE_ANSWER_SENT", u"sent", u"\u5DF2\u53D1\u9001"},
    // 已确认
    {286, u"IDS_SITE_ANSWER_CONFIRMED", u"confirmed", u"\u5DF2\u786E\u8BA4"},
    // 未确认
    {287, u"IDS_SITE_ANSWER_NOT_CONFIRMED", u"not confirmed", u"\u672A\u786E\u8BA4"},
    // 已拒绝：%1
    {288, u"IDS_SITE_ANSWER_REFUSED", u"refused: %1", u"\u5DF2\u62D2\u7EDD\uFF1A%1"},
    // 代理无应答
    {289, u"IDS_SITE_ANSWER_NONE", u"no answer from the agent", u"\u4EE3\u7406\u65E0\u5E94\u7B54"},
    // %1（站点%2）：%3
    {290, u"IDS_SITE_DEVICE_ANSWER", u"%1 (site %2): %3", u"%1\uFF08\u7AD9\u70B9%2\uFF09\uFF1A%3"},
    // 设备%1位于站点%2，在其代理之后；本机没有到%3的路由，无法打开其网页。
    {291, u"IDS_SITE_PAGE_BEHIND",
     u"The device %1 is at site %2, behind its agent: this host has no route to %3, so its page "
     u"cannot be opened.",
     u"\u8BBE\u5907%1\u4F4D\u4E8E\u7AD9\u70B9%"
     u"2\uFF0C\u5728\u5176\u4EE3\u7406\u4E4B\u540E\uFF1B\u672C\u673A\u6CA1\u6709\u5230%"
     u"3\u7684\u8DEF\u7531\uFF0C\u65E0\u6CD5\u6253\u5F00\u5176\u7F51\u9875\u3002"},
    // 站点%1离线，命令无法送达其代理。
    {292, u"IDS_SITE_OFFLINE_REFUSED", u"Site %1 is offline: the command cannot reach its agent.",
     u"\u7AD9\u70B9%"
     u"1\u79BB\u7EBF\uFF0C\u547D\u4EE4\u65E0\u6CD5\u9001\u8FBE\u5176\u4EE3\u7406\u3002"},
    // 计划按MAC地址指定设备，不指定站点：请选择一个站点。
    {293, u"IDS_PLAN_ONE_SITE", u"A plan names devices by MAC, not by site: choose one site.",
     u"\u8BA1\u5212\u6309MAC\u5730\u5740\u6307\u5B9A\u8BBE\u5907\uFF0C\u4E0D\u6307\u5B9A"
     u"\u7AD9\u70B9\uFF1A\u8BF7\u9009\u62E9\u4E00\u4E2A\u7AD9\u70B9\u3002"},
    // TLS：代理服务器拒绝了此控制台的证书：它已过期。
    {294, u"IDS_SITES_FAIL_CERT_EXPIRED",
     u"TLS: the broker refused this console's certificate: it has expired.",
     u"TLS\uFF1A\u4EE3\u7406\u670D\u52A1\u5668\u62D2\u7EDD\u4E86\u6B64\u63A7\u5236\u53F0\u7684"
     u"\u8BC1\u4E66\uFF1A\u5B83\u5DF2\u8FC7\u671F\u3002"},
    // 经由其站点的代理：%1
    {295, u"IDS_MARK_SITE_ANSWER", u"Through its site's agent: %1",
     u"\u7ECF\u7531\u5176\u7AD9\u70B9\u7684\u4EE3\u7406\uFF1A%1"},
    // 已发送，等待代理在设备的应答中看到此更改
    {296, u"IDS_SITE_ANSWER_WAITING",
     u"sent; waiting for the agent to see the change in the device's answers",
     u"\u5DF2\u53D1\u9001\uFF0C\u7B49\u5F85\u4EE3\u7406\u5728\u8BBE\u5907\u7684\u5E94\u7B54\u4E2D"
     u"\u770B\u5230\u6B64\u66F4\u6539"},
};

// Derived from the array, so a new row raises each size check below without further edits. With
// the last position at 250 the count is 250. It leaves out the empty entry that closes each table,
// so a table has 251 entries while a loaded map has 250.
constexpr std::size_t kEntryCount = std::size(kExpected);

// Walks both tables side by side with the expected rows, entry by entry. Since it goes by index
// rather than by looking keys up, it catches a missing, extra, swapped or reworded entry. A
// deliberate change of wording therefore has to be made in the table and in the expected row
// together. It reads the tables directly and does not depend on which language is active.
TEST(LangTables, HoldEveryKeyInOrderWithExactTexts)
{
    // The language constants are also the indexes into kLangTables, so their values and the order
    // of the tables have to agree. Were the two exchanged, the keys would still match, but the
    // texts would differ from the first row on, where "OK" would meet U+786E U+5B9A.
    const LangTable chinese = kLangTables[kLanguageSimplifiedChinese];
    // Fetched separately from the Chinese table because the loop below needs both at once: the
    // same index i must lead to the same key in each.
    const LangTable english = kLangTables[kLanguageEnglish];
    // The extra 1 is the empty closing entry, so 250 rows require 251 table entries. The check has
    // to be fatal and come before the loop, because the loop indexes the table up to 249 without
    // looking at its size again. A table that is too long also fails here, which is how an entry
    // added to the table but not to the rows shows up.
    ASSERT_EQ(chinese.size(), kEntryCount + 1);
    // Checked on its own, as an entry could have been added to one language and forgotten in the
    // other. After both size checks every index used in the loop is within both tables.
    ASSERT_EQ(english.size(), kEntryCount + 1);
    // Stops before index 250, the closing entry, which has no expected row and is checked by the
    // next test. The same i selects the row, the Chinese entry and the English entry.
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        const ExpectedEntry& expected = kExpected[i];
        // The checks below are the same source lines for each row, so a failure alone would not
        // tell which row it belongs to. The trace lasts until the end of this pass of the loop and
        // adds the position to any failure in it, including one from the order check that follows
        // directly.
        SCOPED_TRACE(testing::Message() << "position " << expected.position);
        // This tests the expected rows, not the tables: row 0 must say 1, row 1 must say 2, and so
        // on to row 249 with 250. A skipped or repeated number would make the positions in the
        // messages misleading, so the test ends at the first one. The cast keeps both sides int,
        // which avoids comparing a signed with an unsigned value.
        ASSERT_EQ(expected.position, static_cast<int>(i) + 1);
        // From here on the checks are not fatal, so one run reports every row that differs instead
        // of just the first. A run of key mismatches starting at one position usually points to an
        // entry inserted or removed there, with everything after it shifted.
        EXPECT_EQ(chinese[i].key, expected.key);
        // Comparing both tables with the same expected key also proves that their keys agree with
        // each other index by index, without comparing the tables directly.
        EXPECT_EQ(english[i].key, expected.key);
        // Views compare by length and then by content, in UTF-16 units, so a stray trailing space
        // or a missing final U+3002 is a mismatch. Markers such as %1 and line breaks are compared
        // as they stand, because nothing has been filled in at this point.
        EXPECT_EQ(chinese[i].text, expected.chinese);
        // Kept apart from the Chinese comparison so that a failure shows which language is wrong;
        // both can fail for the same row. English texts are not pure ASCII either:
        // IDS_DIAG_ROUTER_HINT holds U+2192 and U+2026, which have to match as well.
        EXPECT_EQ(english[i].text, expected.english);
    }
}

// The closing entry must be empty in both of its parts. Together with the first test this means
// exactly one such entry: that test ties entries 0 to 249 to keys that are not empty and fixes the
// size at 251, which leaves index 250 as the only place for an empty key.
TEST(LangTables, EndWithOneEmptyTerminatingEntry)
{
    // Runs over kLangTables itself rather than over named languages, so a table added to it is
    // covered here at once. The comparison of texts is different: it names its two languages and
    // needs new expected texts for another one.
    for (const LangTable table : kLangTables) {
        // back() requires a table with at least one entry. An entry with a real key in last place
        // would mean that the closing entry was dropped, or that a new entry was appended after it
        // instead of before it.
        EXPECT_TRUE(table.back().key.empty());
        // Checked besides the key because an entry with an empty key but some text would be a
        // damaged entry rather than an end mark, and the key check alone would accept it.
        EXPECT_TRUE(table.back().text.empty());
    }
}

// Checks the step from table to map. The first test compares entries by index and so does not ask
// by itself whether a key occurs twice; here a repeated key shows up as a count that is too small.
// The test looks only at the results that the loader returns and does not switch the active
// language.
TEST(LangTables, LoadIntoDistinctKeys)
{
    // Takes the valid language indexes to be 0 up to kLanguageCount - 1 without gaps. A language
    // added under the next index with the count raised is then tested without a change here, as
    // long as its table has the same number of entries as the others.
    for (int index = 0; index < kLanguageCount; ++index) {
        const auto map = LoadLangTableForIndex(index);
        // The result may hold no map, and reading through an empty one is undefined behaviour, so
        // this check has to be fatal and precede the two below. On failure the whole test ends,
        // and the languages with a higher index are not tried in that run.
        ASSERT_TRUE(map.has_value());
        // The size must be the number of rows, 250, not the 251 entries of the table: the closing
        // entry must not become a key. If two entries shared a key and the map kept one of them,
        // the size would be 249.
        EXPECT_EQ(map->size(), kEntryCount);
        // The size alone could be right by accident: with one repeated key and the closing entry
        // loaded as a key, 251 entries would give 251 - 1 = 250. Asking for the empty key rules
        // that case out, so the two checks together show that exactly the real keys were loaded.
        EXPECT_FALSE(map->contains(u""));
    }
}

// Through the map that the windows read, both languages give the table texts.
TEST(LangTables, LangTextServesEveryKeyInBothLanguages)
{
    // The active language is state shared by LangSwitch, LangIndex and LangText, and it outlives a
    // single test within the same process. It is read before the first switch, because afterwards
    // the starting value could no longer be asked for.
    const int before = LangIndex();
    // Going through both languages means at least one pass really changes the language, whichever
    // was active at the start. If it was English, the first pass asks for the language already in
    // use and the second one changes it; if it was Chinese, the first pass already does.
    for (const int index : {kLanguageEnglish, kLanguageSimplifiedChinese}) {
        // Must succeed before anything is looked up: after a failed switch the comparisons below
        // could run against the other language and report hundreds of misleading differences.
        // Success is also required when the requested language is the active one already, which
        // happens in the first pass if the test starts in English.
        ASSERT_TRUE(LangSwitch(index));
        // Checked again after each switch, as this is the shared map rather than one returned by
        // the loader. Both languages have the same 250 keys, so the size cannot show which
        // language is loaded, nor whether texts of the previous one were left behind. The lookups
        // below show that.
        EXPECT_EQ(LangMapSize(), kEntryCount);
        // Here the keys are looked up rather than indexed, so the order of the rows plays no part.
        // Each pass makes 250 lookups, which gives 500 for the two languages.
        for (const ExpectedEntry& expected : kExpected) {
            // The active language decides what LangText returns, so the expected text is chosen by
            // the same index that was passed to LangSwitch. IDS_ON, for example, must give "ON" in
            // the first pass and U+6253 U+5F00 in the second. Any index other than English takes
            // the Chinese text, which is right for just the two values in the loop above. Markers
            // such as %1 have to come back unfilled. The check is not fatal, so every wrong row is
            // reported with its position.
            EXPECT_EQ(LangText(expected.key),
                      index == kLanguageEnglish ? expected.english : expected.chinese)
                << "position " << expected.position;
        }
    }
    // Comes after the last lookup, since a switch changes what LangText returns. It hands the
    // language found at the start back to whatever runs next in this process; without it later
    // tests would begin in Chinese, the language of the last pass.
    LangSwitch(before);
}

// Spot checks of the conversion from UTF-16 to UTF-8, with the full set of texts left to the test
// before. The three samples differ in kind: ASCII with one wide character in the middle, Chinese
// characters only, and ASCII only. The keys are still given as UTF-16; only the returned text is
// in UTF-8.
TEST(LangTables, UtfEightTextsOfBothLanguages)
{
    // Saved for the same reason as in the test before. Each of the two tests sets the language
    // itself before its first lookup, so neither relies on the other having run, nor on their
    // order.
    const int before = LangIndex();
    // LangTextUtf8 is called without a language, so the two expectations below hold only while
    // Chinese is active. Otherwise the first key would give the English text with an ASCII comma.
    ASSERT_TRUE(LangSwitch(kLanguageSimplifiedChinese));
    // The full-width comma U+FF0C becomes the three bytes EF BC 8C, so the 20 UTF-16 units of this
    // text turn into 22 bytes. The text is written as bytes, which keeps the expectation
    // independent of the encoding of the source. A \x escape takes in every hex digit that follows
    // it, and here the space after \x8C ends it; a digit or a letter from A to F in that place
    // would be read as part of the escape.
    EXPECT_EQ(LangTextUtf8(u"IDC_STATIC_VERSION"), "Ostrell\xEF\xBC\x8C Version 2.0");
    // Four characters of three bytes each, 12 bytes in all: U+8BED gives E8 AF AD, U+8A00 gives E8
    // A8 80, U+9009 gives E9 80 89 and U+62E9 gives E6 8B A9. With no ASCII in between, a lost or
    // doubled byte anywhere would show in the comparison.
    EXPECT_EQ(LangTextUtf8(u"IDS_LANGUAGE"), "\xE8\xAF\xAD\xE8\xA8\x80\xE9\x80\x89\xE6\x8B\xA9");
    // The second switch within one test shows that the UTF-8 lookup follows the active language
    // and does not go on serving the Chinese texts returned just before.
    ASSERT_TRUE(LangSwitch(kLanguageEnglish));
    // ASCII characters are one byte each in UTF-8, so the text must come through unchanged, with
    // the ampersand and brackets not escaped. The Chinese text for this key begins with U+5173
    // U+4E8E, so the comparison would also fail if the switch had had no effect.
    EXPECT_EQ(LangTextUtf8(u"IDS_ABOUTBOX"), "About Vandrel(&A)...");
    // Placed after the last expectation, because the lookups above depend on the language being
    // active when they run. Without it the tests that follow in this process would start in
    // English, whatever was set before.
    LangSwitch(before);
}

} // namespace
} // namespace ostrell
