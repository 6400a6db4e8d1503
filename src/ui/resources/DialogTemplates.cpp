// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogTemplates.h"

#include "Language.h"

// Every rect is x, y, width, height in dialog units, as the templates store them.

namespace {

// Holds the layouts of five dialogs as data, in English and in Chinese, and hands them out by
// dialog ID and language. One builder per dialog fills a tagDialogTemplate with caption, font,
// size, controls and fixed list entries. The ten results are built together on the first request
// and kept in one static catalogue, so callers get references into it and not copies. Most
// builders spell out a separate control list per language, so a control added or renumbered there
// has to be changed in both.
QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// These constants are filled during static initialization, and the builders copy them. A template
// asked for from another file's static initializer could be built before they are ready, and the
// catalogue would then keep the empty values.
const QString kEnglishFont = QStringLiteral("Tahoma");
const QString kChineseFont = T(u"宋体");

// The lists down to kModbusFormats hold names and numbers that read the same in both languages, so
// the two variants share them.
const QStringList kDataTypes{QStringLiteral("BOOL"), QStringLiteral("INT"), QStringLiteral("DINT"),
                             QStringLiteral("REAL")};
const QStringList kBaudRates{QStringLiteral("1200"),  QStringLiteral("2400"),
                             QStringLiteral("4800"),  QStringLiteral("9600"),
                             QStringLiteral("19200"), QStringLiteral("38400"),
                             QStringLiteral("57600"), QStringLiteral("115200")};
const QStringList kModbusModes{QStringLiteral("TCP"), QStringLiteral("RTU")};
// Data bits, parity and stop bits in the usual notation: 8E1 is eight data bits, even parity and
// one stop bit, 8N2 is no parity and two stop bits.
const QStringList kModbusFormats{QStringLiteral("8N1"), QStringLiteral("8E1"),
                                 QStringLiteral("8O1"), QStringLiteral("8N2")};

// The two languages differ in heights and row positions as well as in texts, hence two full lists.
// The control IDs are the same in both, so the dialog's code does not depend on the language.
tagDialogTemplate MainDialog(bool chinese) {
    tagDialogTemplate d;
    d.nId = IDD_KESTRACE_DIALOG;
    d.eStyle = DS_MAIN_WINDOW;
    d.strCaption = chinese ? T(u"Kestrace软件") : QStringLiteral("Kestrace Software");
    d.strFontName = chinese ? kChineseFont : kEnglishFont;
    d.nPointSize = chinese ? 9 : 8;
    // The chart and the grid end at or just before x = 730, and the side column's group boxes run
    // from 738 to 738 + 67 = 805, which leaves 8 units to the right edge.
    d.cx = 813;
    // The grid reaches exactly to the bottom edge: 355 + 69 = 424 in English, 378 + 75 = 453 in
    // Chinese. A change of its height or of the chart's has to be carried into this value.
    d.cy = chinese ? 453 : 424;
    if (!chinese) {
        // Each entry is ID, kind, text, the rect and, where needed, flags. A combo's height
        // includes its dropped list, as in Windows dialog templates: the plane combo is 89 high
        // inside a group box of 37. The buttons from Clear Track to Run start 27 units apart, at
        // 267, 294, 321, 348 and 375, which leaves 8 between them at a height of 19.
        d.controls = {
            {IDC_CHART, CT_CUSTOM, QStringLiteral("Custom1"), 2, 1, 728, 352},
            {IDC_GRID_CHANNEL, CT_ACTIVEX, {}, 2, 355, 728, 69},
            {IDC_GROUP_PERIOD, CT_GROUPBOX, QStringLiteral("Period(ms):"), 738, 6, 67, 32},
            {IDC_EDIT_PERIOD, CT_EDIT, {}, 747, 19, 50, 13, CF_NUMBER},
            {IDC_GROUP_PLANE, CT_GROUPBOX, QStringLiteral("Display Plane"), 738, 42, 67, 37},
            {IDC_COMBO_PLANE, CT_COMBO, {}, 747, 57, 50, 89},
            {IDC_GROUP_AXIS, CT_GROUPBOX, QStringLiteral("Axis coordinate"), 738, 84, 67, 65},
            {IDC_CHECK_AUTO_ADJUST, CT_CHECKBOX, QStringLiteral("Auto Adjust"), 747, 96, 54, 10},
            {IDC_CHECK_EQUAL_SCALE, CT_CHECKBOX, QStringLiteral("Equal Scale"), 747, 111, 52, 10},
            {IDC_RESET_RANGE, CT_BUTTON, QStringLiteral("Reset Range"), 747, 125, 50, 19},
            {IDC_GROUP_WRITE, CT_GROUPBOX, QStringLiteral("Element Write"), 738, 155, 67, 104},
            {IDC_LABEL_ADDRESS, CT_LABEL, QStringLiteral("Address:"), 747, 168, 48, 8},
            {IDC_EDIT_ADDRESS, CT_EDIT, {}, 747, 180, 50, 13},
            {IDC_LABEL_VALUE, CT_LABEL, QStringLiteral("Value:"), 747, 201, 33, 8},
            {IDC_COMBO_TYPE, CT_COMBO, {}, 768, 198, 29, 61},
            {IDC_EDIT_VALUE, CT_EDIT, {}, 747, 215, 50, 13},
            {IDC_WRITE, CT_BUTTON, QStringLiteral("Write"), 747, 234, 50, 19},
            {IDC_CLEAR_TRACK, CT_BUTTON, QStringLiteral("Clear Track"), 747, 267, 50, 19},
            {IDC_EXPORT, CT_BUTTON, QStringLiteral("Export Data"), 747, 294, 50, 19},
            {IDC_IMPORT, CT_BUTTON, QStringLiteral("Import Data"), 747, 321, 50, 19},
            {IDC_COMMUNICATE, CT_BUTTON, QStringLiteral("Communicate"), 747, 348, 50, 19},
            {IDC_RUN, CT_BUTTON, QStringLiteral("Run"), 747, 375, 50, 40},
        };
    } else {
        // The chart is taller here, and the buttons from Clear Track to Run start 32 units apart
        // instead of 27, from 274 to 402. The type combo is wider than the English one but ends at
        // the same edge as the edits: 762 + 35 = 797, against 768 + 29 there.
        d.controls = {
            {IDC_CHART, CT_CUSTOM, QStringLiteral("Custom1"), 0, 0, 728, 375},
            {IDC_GRID_CHANNEL, CT_ACTIVEX, {}, 0, 378, 728, 75},
            {IDC_GROUP_PERIOD, CT_GROUPBOX, T(u"采样周期(ms)"), 738, 8, 67, 32},
            {IDC_EDIT_PERIOD, CT_EDIT, {}, 747, 21, 50, 13, CF_NUMBER},
            {IDC_GROUP_PLANE, CT_GROUPBOX, T(u"显示平面"), 738, 46, 67, 38},
            {IDC_COMBO_PLANE, CT_COMBO, {}, 747, 61, 50, 89},
            {IDC_GROUP_AXIS, CT_GROUPBOX, T(u"轴坐标设置"), 738, 89, 67, 65},
            {IDC_CHECK_AUTO_ADJUST, CT_CHECKBOX, T(u"自动调整"), 747, 101, 48, 10},
            {IDC_CHECK_EQUAL_SCALE, CT_CHECKBOX, T(u"等比例"), 747, 116, 40, 10},
            {IDC_RESET_RANGE, CT_BUTTON, T(u"重置范围"), 747, 130, 50, 19},
            {IDC_GROUP_WRITE, CT_GROUPBOX, T(u"元件写入"), 738, 161, 67, 104},
            {IDC_LABEL_ADDRESS, CT_LABEL, T(u"地址："), 747, 174, 48, 8},
            {IDC_EDIT_ADDRESS, CT_EDIT, {}, 747, 186, 50, 13},
            {IDC_LABEL_VALUE, CT_LABEL, T(u"值："), 747, 207, 33, 8},
            {IDC_COMBO_TYPE, CT_COMBO, {}, 762, 204, 35, 61},
            {IDC_EDIT_VALUE, CT_EDIT, {}, 747, 221, 50, 13},
            {IDC_WRITE, CT_BUTTON, T(u"写入"), 747, 240, 50, 19},
            {IDC_CLEAR_TRACK, CT_BUTTON, T(u"清除轨迹"), 747, 274, 50, 19},
            {IDC_EXPORT, CT_BUTTON, T(u"导出数据"), 747, 306, 50, 19},
            {IDC_IMPORT, CT_BUTTON, T(u"导入数据"), 747, 338, 50, 19},
            {IDC_COMMUNICATE, CT_BUTTON, T(u"通讯设置"), 747, 370, 50, 19},
            {IDC_RUN, CT_BUTTON, T(u"启动"), 747, 402, 50, 40},
        };
    }
    // Only the data types are fixed text; the plane combo has no entries in the template.
    d.listItems = {{IDC_COMBO_TYPE, kDataTypes}};
    return d;
}

// The address pair and the axis pair occupy the same place, to the right of the channel combo, and
// neither starts hidden. The dialog has to show one pair at a time, or they cover each other. The
// colour label and its button do start hidden, through CF_HIDDEN.
tagDialogTemplate ChannelDialog(bool chinese) {
    tagDialogTemplate d;
    d.nId = IDD_ELEM_SELECT;
    d.strCaption = chinese ? T(u"通道选择") : QStringLiteral("Channel");
    d.strFontName = chinese ? kChineseFont : kEnglishFont;
    d.nPointSize = chinese ? 9 : 8;
    d.cx = 279;
    d.cy = 138;
    if (!chinese) {
        d.controls = {
            {IDC_STATIC, CT_LABEL, QStringLiteral("Channel:"), 12, 17, 41, 8},
            {IDC_COMBO_CHANNEL, CT_COMBO, {}, 59, 15, 71, 116},
            {IDC_LABEL_ELEM_ADDR, CT_LABEL, QStringLiteral("Address:"), 148, 17, 41, 8},
            {IDC_EDIT_ELEM_ADDR, CT_EDIT, {}, 190, 14, 71, 14, CF_NUMBER},
            {IDC_LABEL_AXIS_NO, CT_LABEL, QStringLiteral("Axis:"), 148, 17, 41, 8},
            {IDC_COMBO_AXIS_NO, CT_COMBO, {}, 190, 15, 71, 116},
            {IDC_LABEL_PARAM, CT_LABEL, QStringLiteral("Parameters:"), 12, 41, 41, 8},
            {IDC_COMBO_PARAM, CT_COMBO, {}, 59, 39, 202, 92},
            {IDC_STATIC, CT_LABEL, QStringLiteral("DataType:"), 12, 65, 41, 8},
            {IDC_COMBO_DATATYPE, CT_COMBO, {}, 59, 63, 71, 68},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Color:"), 148, 65, 41, 8, CF_HIDDEN},
            {IDC_BUTTON_COLOR, CT_BUTTON, {}, 190, 61, 71, 16, CF_HIDDEN},
            {IDOK, CT_DEFBUTTON, QStringLiteral("OK"), 84, 115, 50, 16},
            {IDCANCEL, CT_BUTTON, QStringLiteral("Cancel"), 145, 115, 50, 16},
        };
    } else {
        // The labels are set against their controls: the short one at 33 with width 25 and the
        // long ones at 17 with width 41 both end at 58, one unit before the combos at 59. The axis
        // label does the same on the right, 164 + 25 = 189 before 190. A longer text therefore
        // needs a smaller x along with the larger width.
        d.controls = {
            {IDC_STATIC, CT_LABEL, T(u"通道选择："), 17, 17, 41, 8},
            {IDC_COMBO_CHANNEL, CT_COMBO, {}, 59, 15, 71, 116},
            {IDC_LABEL_ELEM_ADDR, CT_LABEL, T(u"元件地址："), 148, 17, 41, 8},
            {IDC_EDIT_ELEM_ADDR, CT_EDIT, {}, 190, 14, 71, 14, CF_NUMBER},
            {IDC_LABEL_AXIS_NO, CT_LABEL, T(u"轴号："), 164, 17, 25, 8},
            {IDC_COMBO_AXIS_NO, CT_COMBO, {}, 190, 15, 71, 116},
            {IDC_LABEL_PARAM, CT_LABEL, T(u"参数："), 33, 41, 25, 8},
            {IDC_COMBO_PARAM, CT_COMBO, {}, 59, 39, 202, 92},
            {IDC_STATIC, CT_LABEL, T(u"数据类型："), 17, 65, 41, 8},
            {IDC_COMBO_DATATYPE, CT_COMBO, {}, 59, 63, 71, 68},
            {IDC_STATIC, CT_LABEL, T(u"颜色设置："), 148, 65, 41, 8, CF_HIDDEN},
            {IDC_BUTTON_COLOR, CT_BUTTON, {}, 190, 61, 71, 16, CF_HIDDEN},
            {IDOK, CT_DEFBUTTON, T(u"确定"), 84, 115, 50, 16},
            {IDCANCEL, CT_BUTTON, T(u"取消"), 145, 115, 50, 16},
        };
    }
    return d;
}

// The language combo gets no list entries in this template.
tagDialogTemplate LanguageDialog(bool chinese) {
    tagDialogTemplate d;
    d.nId = IDD_LANGUAGE;
    d.strCaption = chinese ? T(u"语言切换") : QStringLiteral("Language Switching");
    d.strFontName = chinese ? kChineseFont : kEnglishFont;
    d.nPointSize = chinese ? 9 : 8;
    d.cx = 196;
    d.cy = 111;
    if (!chinese) {
        // The note is too long for one line, so its label is 19 units high and 137 wide and has
        // room to wrap; the Chinese text gets by with a single line of 8.
        d.controls = {
            {IDC_STATIC, CT_LABEL, QStringLiteral("Language"), 36, 25, 41, 8},
            {IDC_COMBO_LANGUAGE, CT_COMBO, {}, 81, 23, 77, 52},
            {IDC_STATIC, CT_LABEL,
             QStringLiteral("*After switching the language, restart the software to take effect."),
             29, 50, 137, 19},
            {IDOK, CT_DEFBUTTON, QStringLiteral("OK"), 40, 90, 50, 14},
            {IDCANCEL, CT_BUTTON, QStringLiteral("Cancel"), 105, 90, 50, 14},
        };
    } else {
        // The label and combo span 40 to 78 + 77 = 155, the same width as the two buttons below,
        // 40 to 105 + 50.
        d.controls = {
            {IDC_STATIC, CT_LABEL, T(u"当前语言"), 40, 25, 33, 8},
            {IDC_COMBO_LANGUAGE, CT_COMBO, {}, 78, 23, 77, 52},
            {IDC_STATIC, CT_LABEL, T(u"*切换语言后,重启软件生效"), 50, 50, 96, 8},
            {IDOK, CT_DEFBUTTON, T(u"确定"), 40, 90, 50, 14},
            {IDCANCEL, CT_BUTTON, T(u"取消"), 105, 90, 50, 14},
        };
    }
    return d;
}

// Four kinds of connection, each a radio button with a group box around its settings. The boxes
// have no text because the radio button sits on the top edge of the frame and serves as its title;
// the two have to be moved together.
tagDialogTemplate CommDialog(bool chinese) {
    tagDialogTemplate d;
    d.nId = IDD_COMM_SETTING;
    d.strCaption = chinese ? T(u"连接设置") : QStringLiteral("Communication config");
    d.strFontName = chinese ? kChineseFont : kEnglishFont;
    d.nPointSize = chinese ? 9 : 8;
    d.cx = 287;
    // Both heights leave 7 units under the buttons: 269 + 14 + 7 = 290 in English, 276 + 14 + 7 =
    // 297 in Chinese.
    d.cy = chinese ? 297 : 290;
    if (!chinese) {
        // Only the serial radio button carries CF_GROUP. By the Windows rule a group runs on to
        // the next control with that flag, so the other three radio buttons belong to the same
        // choice although labels and combos stand between them; the flag on one of those would
        // split it. The check box for setting both ports starts hidden and disabled, so showing it
        // is not enough to make it usable. The Modbus result label starts empty and spans the
        // width of its box to have room for a message.
        d.controls = {
            {IDC_RADIO_SERIAL, CT_RADIO, QStringLiteral("Serial"), 16, 3, 40, 10, CF_GROUP},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 3, 265, 57},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Serial Port:"), 27, 21, 53, 8},
            {IDC_COMBO_COMPORT, CT_COMBO, {}, 76, 17, 59, 73, CF_OWNERDRAW},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Baudrate:"), 27, 39, 41, 8},
            {IDC_COMBO_BAUDRATE, CT_COMBO, {}, 76, 36, 59, 60, CF_DISABLED},
            {IDC_TEST, CT_BUTTON, QStringLiteral("Test"), 189, 16, 50, 14},
            {IDC_LABEL_PROGRESS, CT_LABEL, QStringLiteral("Progress:"), 153, 35, 122, 18,
             CF_CENTER},
            {IDC_CHECK_SET_BOTH, CT_CHECKBOX,
             QStringLiteral("Set the computer and PLC serial ports together"), 157, 47, 124, 10,
             CF_HIDDEN | CF_DISABLED},
            {IDC_RADIO_USB, CT_RADIO, QStringLiteral("USB"), 16, 64, 28, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 13, 66, 265, 34},
            {IDC_STATIC, CT_LABEL, QStringLiteral("USB Port:"), 28, 79, 41, 8},
            {IDC_COMBO_USB, CT_COMBO, {}, 86, 76, 86, 60},
            {IDC_RADIO_ETHERNET, CT_RADIO, QStringLiteral("Ethernet"), 16, 103, 48, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 106, 263, 73},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Peer Device:"), 27, 118, 53, 8},
            {IDC_COMBO_PEER, CT_COMBO, {}, 86, 115, 86, 68},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Peer IP:"), 27, 136, 37, 8},
            {IDC_IPADDRESS, CT_IPADDRESS, QStringLiteral("IPAddress1"), 86, 133, 86, 15},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Port:"), 28, 155, 25, 8},
            {IDC_EDIT_NET_PORT, CT_EDIT, {}, 86, 153, 86, 14, CF_READONLY},
            {IDC_RADIO_MODBUS, CT_RADIO, QStringLiteral("Modbus"), 16, 182, 40, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 185, 263, 57},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Mode:"), 27, 198, 40, 8},
            {IDC_COMBO_MODBUS_MODE, CT_COMBO, {}, 86, 195, 50, 40},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Unit ID:"), 147, 198, 32, 8},
            {IDC_EDIT_MODBUS_UNIT, CT_EDIT, {}, 182, 195, 30, 13, CF_NUMBER},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Word order:"), 27, 215, 50, 8},
            {IDC_COMBO_WORD_ORDER, CT_COMBO, {}, 86, 212, 86, 40},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Format:"), 182, 215, 30, 8},
            {IDC_COMBO_MODBUS_FORMAT, CT_COMBO, {}, 214, 212, 40, 60},
            {IDC_MODBUS_TEST, CT_BUTTON, QStringLiteral("Test"), 222, 194, 50, 14},
            {IDC_LABEL_MODBUS_RESULT, CT_LABEL, {}, 27, 229, 246, 10},
            {IDC_CHECK_HIGH_DELAY, CT_CHECKBOX, QStringLiteral("High Delay Mode"), 16, 250, 67, 9},
            {IDC_STATIC, CT_LABEL, QStringLiteral("Timeout(s):"), 86, 250, 38, 8},
            {IDC_EDIT_TIMEOUT, CT_EDIT, {}, 126, 248, 46, 13, CF_NUMBER},
            {IDOK, CT_DEFBUTTON, QStringLiteral("OK"), 85, 269, 50, 14},
            {IDCANCEL, CT_BUTTON, QStringLiteral("Cancel"), 151, 269, 50, 14},
        };
    } else {
        // The same controls in the same order as the English list, but with other offsets: the
        // combos and edits of the Ethernet box are 3 units lower, those of the Modbus box 2 and
        // the OK and Cancel buttons 7. A row moved in one list cannot simply be copied to the
        // other.
        d.controls = {
            {IDC_RADIO_SERIAL, CT_RADIO, T(u"串口"), 16, 3, 32, 10, CF_GROUP},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 3, 265, 57},
            {IDC_STATIC, CT_LABEL, T(u"连接串口："), 27, 21, 41, 8},
            {IDC_COMBO_COMPORT, CT_COMBO, {}, 73, 17, 59, 73, CF_OWNERDRAW},
            {IDC_STATIC, CT_LABEL, T(u"波特率："), 27, 39, 33, 8},
            {IDC_COMBO_BAUDRATE, CT_COMBO, {}, 73, 36, 59, 60, CF_DISABLED},
            {IDC_TEST, CT_BUTTON, T(u"测试"), 187, 16, 50, 14},
            {IDC_LABEL_PROGRESS, CT_LABEL, T(u"进度："), 151, 32, 123, 19, CF_CENTER},
            {IDC_CHECK_SET_BOTH, CT_CHECKBOX, T(u"同时设置计算机串口和PLC串口"), 157, 47, 124, 10,
             CF_HIDDEN | CF_DISABLED},
            {IDC_RADIO_USB, CT_RADIO, QStringLiteral("USB"), 16, 65, 28, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 13, 66, 265, 34},
            {IDC_STATIC, CT_LABEL, T(u"连接USB口："), 28, 81, 45, 8},
            {IDC_COMBO_USB, CT_COMBO, {}, 86, 78, 86, 60},
            {IDC_RADIO_ETHERNET, CT_RADIO, T(u"以太网"), 16, 105, 40, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 106, 263, 73},
            {IDC_STATIC, CT_LABEL, T(u"对端设备类型："), 27, 121, 57, 8},
            {IDC_COMBO_PEER, CT_COMBO, {}, 86, 118, 86, 68},
            {IDC_STATIC, CT_LABEL, T(u"对端IP地址："), 27, 139, 49, 8},
            {IDC_IPADDRESS, CT_IPADDRESS, QStringLiteral("IPAddress1"), 86, 136, 86, 15},
            {IDC_STATIC, CT_LABEL, T(u"端口号："), 28, 158, 33, 8},
            {IDC_EDIT_NET_PORT, CT_EDIT, {}, 86, 156, 86, 14, CF_READONLY},
            {IDC_RADIO_MODBUS, CT_RADIO, QStringLiteral("Modbus"), 16, 184, 40, 10},
            {IDC_STATIC, CT_GROUPBOX, {}, 14, 187, 263, 57},
            {IDC_STATIC, CT_LABEL, T(u"模式："), 27, 200, 40, 8},
            {IDC_COMBO_MODBUS_MODE, CT_COMBO, {}, 86, 197, 50, 40},
            {IDC_STATIC, CT_LABEL, T(u"站号："), 147, 200, 32, 8},
            {IDC_EDIT_MODBUS_UNIT, CT_EDIT, {}, 182, 197, 30, 13, CF_NUMBER},
            {IDC_STATIC, CT_LABEL, T(u"字序："), 27, 217, 50, 8},
            {IDC_COMBO_WORD_ORDER, CT_COMBO, {}, 86, 214, 86, 40},
            {IDC_STATIC, CT_LABEL, T(u"格式："), 182, 217, 30, 8},
            {IDC_COMBO_MODBUS_FORMAT, CT_COMBO, {}, 214, 214, 40, 60},
            {IDC_MODBUS_TEST, CT_BUTTON, T(u"测试"), 222, 196, 50, 14},
            {IDC_LABEL_MODBUS_RESULT, CT_LABEL, {}, 27, 231, 246, 10},
            {IDC_CHECK_HIGH_DELAY, CT_CHECKBOX, T(u"高延时模式"), 16, 251, 52, 10},
            {IDC_STATIC, CT_LABEL, T(u"超时时间(s)："), 74, 252, 52, 8},
            {IDC_EDIT_TIMEOUT, CT_EDIT, {}, 126, 249, 46, 14, CF_NUMBER},
            {IDOK, CT_DEFBUTTON, T(u"确定"), 85, 276, 50, 14},
            {IDCANCEL, CT_BUTTON, T(u"取消"), 151, 276, 50, 14},
        };
    }
    // Only the choices known in advance are listed. The combos for the serial port, the USB port,
    // the peer device and the word order get no entries from the template.
    d.listItems = {{IDC_COMBO_BAUDRATE, kBaudRates},
                   {IDC_COMBO_MODBUS_MODE, kModbusModes},
                   {IDC_COMBO_MODBUS_FORMAT, kModbusFormats}};
    return d;
}

// One geometry for both languages; only the texts differ.
tagDialogTemplate TriggerDialog(bool chinese) {
    // Takes both texts side by side and picks one by the captured flag, so a control is written
    // once and cannot drift apart between the languages.
    const auto text = [chinese](const char16_t* english, const char16_t* chineseText) {
        return T(chinese ? chineseText : english);
    };
    tagDialogTemplate d;
    d.nId = IDD_TRIGGER;
    d.strCaption = text(u"Trigger", u"触发");
    d.strFontName = chinese ? kChineseFont : kEnglishFont;
    d.nPointSize = chinese ? 9 : 8;
    d.cx = 300;
    d.cy = 244;
    d.controls = {
        {IDC_STATIC, CT_LABEL, text(u"Mode:", u"模式："), 10, 12, 40, 8},
        {IDC_COMBO_TRIGGER_MODE, CT_COMBO, {}, 52, 10, 70, 60},
        {IDC_LABEL_TRIGGER_COUNT, CT_LABEL, text(u"Captures:", u"捕获次数："), 136, 12, 46, 8},
        {IDC_EDIT_TRIGGER_COUNT, CT_EDIT, {}, 184, 10, 40, 14, CF_NUMBER},
        {IDC_LABEL_TRIGGER_UNLIMITED, CT_LABEL, text(u"(0: no limit)", u"（0：不限）"), 228, 12, 62,
         8},
        {IDC_STATIC, CT_GROUPBOX, text(u"Conditions", u"条件"), 7, 30, 286, 104},
        {IDC_STATIC, CT_LABEL, text(u"Channel", u"通道"), 38, 42, 44, 8},
        {IDC_STATIC, CT_LABEL, text(u"Test", u"判据"), 86, 42, 80, 8},
        {IDC_STATIC, CT_LABEL, text(u"Level / low", u"电平/下限"), 170, 42, 52, 8},
        {IDC_STATIC, CT_LABEL, text(u"High", u"上限"), 234, 42, 52, 8},
    };
    // Four condition rows, 19 units apart: y is 54, 73, 92 and 111, and the last row ends at 111 +
    // 14 = 125, inside the group box that ends at 30 + 104 = 134. Each control's ID is its base
    // plus k, so every base needs four consecutive IDs kept free for it: the third row, k = 2,
    // uses IDC_CHECK_CONDITION + 2 and shows the number 3.
    for (int k = 0; k < 4; ++k) {
        const int y = 54 + 19 * k;
        // The offsets centre the lower controls on the 14-unit edits: a check box of height 10
        // goes down by 2, the ".." label of height 8 by 3.
        const std::vector<tagControlTemplate> row = {
            {IDC_CHECK_CONDITION + k, CT_CHECKBOX, QString::number(k + 1), 14, y + 2, 22, 10},
            {IDC_COMBO_SOURCE + k, CT_COMBO, {}, 38, y, 44, 60},
            {IDC_COMBO_KIND + k, CT_COMBO, {}, 86, y, 80, 80},
            {IDC_EDIT_LEVEL + k, CT_EDIT, {}, 170, y, 52, 14},
            {IDC_LABEL_HIGH + k, CT_LABEL, QStringLiteral(".."), 224, y + 3, 8, 8},
            {IDC_EDIT_HIGH + k, CT_EDIT, {}, 234, y, 52, 14},
        };
        // The rows are added between the fixed head and the rest, so the list keeps the order in
        // which the dialog is read. In Windows dialogs the order of the controls is also the tab
        // order.
        d.controls.insert(d.controls.end(), row.begin(), row.end());
    }
    // The All button opens a group with CF_GROUP and Any follows it directly, which makes the two
    // exclude each other. The edits here go without CF_NUMBER, unlike the capture count above. The
    // holdoff has no unit combo, since its label already gives seconds.
    const std::vector<tagControlTemplate> rest = {
        {IDC_RADIO_ALL, CT_RADIO, text(u"All (AND)", u"全部满足（与）"), 14, 143, 72, 10, CF_GROUP},
        {IDC_RADIO_ANY, CT_RADIO, text(u"Any (OR)", u"任一满足（或）"), 92, 143, 72, 10},
        {IDC_STATIC, CT_LABEL, text(u"Hysteresis:", u"回差："), 170, 144, 50, 8},
        {IDC_EDIT_HYSTERESIS, CT_EDIT, {}, 234, 141, 52, 14},
        {IDC_STATIC, CT_LABEL, text(u"Before trigger:", u"触发前："), 10, 166, 60, 8},
        {IDC_EDIT_PRE, CT_EDIT, {}, 72, 163, 52, 14},
        {IDC_COMBO_PRE_UNIT, CT_COMBO, {}, 128, 163, 50, 40},
        {IDC_STATIC, CT_LABEL, text(u"After trigger:", u"触发后："), 10, 185, 60, 8},
        {IDC_EDIT_POST, CT_EDIT, {}, 72, 182, 52, 14},
        {IDC_COMBO_POST_UNIT, CT_COMBO, {}, 128, 182, 50, 40},
        {IDC_STATIC, CT_LABEL, text(u"Holdoff (s):", u"抑制时间(秒)："), 10, 204, 60, 8},
        {IDC_EDIT_HOLDOFF, CT_EDIT, {}, 72, 201, 52, 14},
        {IDOK, CT_DEFBUTTON, text(u"OK", u"确定"), 90, 224, 50, 14},
        {IDCANCEL, CT_BUTTON, text(u"Cancel", u"取消"), 160, 224, 50, 14},
    };
    d.controls.insert(d.controls.end(), rest.begin(), rest.end());
    // One list for both unit combos. Samples come first and seconds second in either language, so
    // an index means the same in both.
    const QStringList units = {text(u"samples", u"采样"), text(u"s", u"秒")};
    d.listItems = {
        {IDC_COMBO_TRIGGER_MODE,
         {text(u"Off", u"关闭"), text(u"Single", u"单次"), text(u"Normal", u"连续")}},
        {IDC_COMBO_PRE_UNIT, units},
        {IDC_COMBO_POST_UNIT, units},
    };
    // The count and the ID offsets have to match the loop that makes the rows, or a row's combos
    // are left without entries. As with the units, the entries stand in the same order in both
    // languages.
    for (int k = 0; k < 4; ++k) {
        d.listItems.push_back({IDC_COMBO_SOURCE + k,
                               {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"),
                                text(u"Speed", u"速度")}});
        d.listItems.push_back(
            {IDC_COMBO_KIND + k,
             {text(u"rises through", u"上升穿过"), text(u"falls through", u"下降穿过"),
              text(u"above", u"高于"), text(u"below", u"低于"), text(u"enters", u"进入"),
              text(u"leaves", u"离开")}});
    }
    return d;
}

// Constructing it runs all the builders through the member initializers. Both arrays hold the
// dialogs in the same order. A new dialog needs a builder call in each, the size 5 raised in both,
// and the same bound raised in GetDialogTemplate, which does not take it from the arrays.
struct Catalogue {
    tagDialogTemplate english[5]{MainDialog(false), ChannelDialog(false), LanguageDialog(false),
                                 CommDialog(false), TriggerDialog(false)};
    tagDialogTemplate chinese[5]{MainDialog(true), ChannelDialog(true), LanguageDialog(true),
                                 CommDialog(true), TriggerDialog(true)};
    // The answer for an unknown dialog ID. It lives in the catalogue so that a reference to it
    // stays valid like the others.
    tagDialogTemplate none;
};

const Catalogue& Templates() {
    // Built on the first call and not again; C++ guards this initialization if several threads
    // arrive at once. A later change of language builds nothing, it only selects the other array.
    static const Catalogue catalogue;
    return catalogue;
}

} // namespace

// A language other than LANGID_CHINESE gets the English set, so an unknown language ID still leads
// to a usable dialog.
const tagDialogTemplate& GetDialogTemplate(int nDialogId, int nLangId) {
    const Catalogue& c = Templates();
    const tagDialogTemplate* set = nLangId == LANGID_CHINESE ? c.chinese : c.english;
    for (int i = 0; i < 5; ++i) {
        if (set[i].nId == nDialogId) {
            return set[i];
        }
    }
    // An unknown ID gives a template without controls instead of an error, so a caller that needs
    // to notice has to look at what it got.
    return c.none;
}

// Asks for the language at each call, so the result follows the setting as it is at that moment. A
// reference fetched earlier still points to the template of the language it was fetched for.
const tagDialogTemplate& GetDialogTemplate(int nDialogId) {
    return GetDialogTemplate(nDialogId, GetUiLanguage());
}
