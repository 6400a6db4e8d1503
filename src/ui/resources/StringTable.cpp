#include "StringTable.h"

#include "Language.h"

#include <algorithm>
#include <array>

namespace {

struct Entry {
    int id;
    const char16_t* english;
    const char16_t* chinese;
};

const Entry kStrings[] = {
    {129, u"Language(&L)", u"语言(&L)"},
    {130, u"Kestrace Software(V1.0.1)", u"Kestrace软件(V1.0.1)"},
    {131, u"Axis Name|Channel Name|DataType|Axis Min|Axis Max",
     u"轴名称|通道名称|元件类型|坐标轴最小值|坐标轴最大值"},
    {132, u"Axis X", u"X轴"},
    {133, u"Axis Y", u"Y轴"},
    {134, u"Axis Z", u"Z轴"},
    {135, u"Add Channel", u"添加通道"},
    {136, u"Modify Channel", u"修改通道"},
    {137, u"Axis Parameters", u"轴控参数"},
    {138, u"Out of element address range, please re-enter", u"超出元件地址范围，请重新输入"},
    {139, u"Please select a serial port that is currently connected to the PLC",
     u"请您选择一个当前和PLC连接的串口"},
    {140,
     u"Computer serial port setting failed, please check whether the computer serial port is "
     u"occupied or damaged",
     u"计算机串口设置失败,请检查计算机串口是否被占用或损坏 "},
    {141, u"Set computer serial port parameters successfully", u"设置计算机串口参数成功"},
    {142, u"Failed to connect to Ethernet module", u"连接以太网模块失败"},
    {143, u"Connect Ethernet module successfully", u"连接以太网模块成功"},
    {144, u"Please select a USB port that is currently connected to the PLC",
     u"请您选择一个当前和PLC连接的USB口"},
    {145, u"Connection to PLC via USB port failed", u"通过USB接口连接PLC失败"},
    {146, u"Connecting to PLC via USB interface is successful", u"通过USB接口连接PLC成功"},
    {147, u"Test success with baud rate %d\n%s,%d,%d", u"测试成功，波特率为%d\n%s,%d,%d"},
    {148, u"Progress:Test failed!", u"进度:测试失败！"},
    {149,
     u"Connection test between this machine and PLC failed, please check serial connection or PLC!",
     u"本机和PLC连接测试失败，请检查串口连接或者PLC！"},
    {150, u"Progress:COM%d:%d,%s,%d,%d", u"进度:COM%d:%d,%s,%d,%d"},
    {151, u"No channel selected!", u"未选择通道！"},
    {152, u"Failed to set channel data!", u"设置通道数据失败！"},
    {153, u"Failed to send running command!", u"发送启动命令失败！"},
    {154, u"Stop", u"停止"},
    {155, u"Run", u"运行"},
    {156, u"Are you sure you want to clear the data?", u"您确定要清除数据吗？"},
    {157, u"Failed to read data, please check and try again!", u"读取数据失败，请检查重试！"},
    {158, u"Failed to write element, please check and try again!", u"写入元件失败，请检查重试！"},
    {159, u"Track Color(&T)", u"轨迹颜色(&T)"},
    {160,
     u"The language switch is successful. It will take effect after restarting the program. Do "
     u"you want to restart now?",
     u"语言切换成功，重启程序后生效，是否现在重启？"},
    {161, u"Failed to save configuration, failed to switch language",
     u"保存配置不成功，切换语言失败"},
    {162, u"The file already exists, is it overwritten?", u"文件已经存在，是否覆盖？"},
    {163, u"Data export success", u"数据导出成功"},
    {164, u"Data export failed", u"数据导出失败"},
    {165, u"Data import successful", u"数据导入成功"},
    {166, u"Data import failed", u"数据导入失败"},
    {167, u"ZR Main Module", u"ZR主模块"},
    {168, u"Ethernet Module", u"以太网模块"},
    {IDS_APP_TITLE, u"Kestrace Software", u"Kestrace软件"},
};

} // namespace

QString LoadResString(int nId, int nLangId) {
    for (const Entry& e : kStrings) {
        if (e.id == nId) {
            return QString::fromUtf16(nLangId == LANGID_CHINESE ? e.chinese : e.english);
        }
    }
    return {};
}

QString LoadResString(int nId) {
    return LoadResString(nId, GetUiLanguage());
}

std::vector<int> ResStringIds(int /*nLangId*/) {
    std::vector<int> ids;
    for (const Entry& e : kStrings) {
        ids.push_back(e.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}
