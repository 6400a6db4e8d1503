// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include "Language.h"

#include <algorithm>
#include <array>

namespace {

// Keeps the program's texts in two languages in one constant array and finds them by id.
// LoadResString with a language walks the rows and copies the chosen column into a QString; the
// form without one asks GetUiLanguage at the moment of the call and hands on to the first.
// ResStringIds reads the same rows and returns their ids in ascending order. Nothing here changes
// the array or caches a result, so a switch through SetUiLanguage shows in later lookups, while
// strings already returned keep their language.
struct Entry {
    // The key of the lookup, one of the IDS_ values. It should stand in one row only: the search
    // ends at the first match, so LoadResString would never reach a second row with the same id,
    // while ResStringIds would list the number twice.
    int id;
    // A zero-terminated UTF-16 literal that lives as long as the program, so nothing frees it. It
    // is used for any language id other than LANGID_CHINESE. Where it contains %d or %s it is a
    // format, and changing their kind or order means changing the callers that fill it.
    const char16_t* english;
    // Must carry the same placeholders in the same order as the English text, because the caller
    // fills both with one argument list. In IDS_CAUSE_NO_REPLY, for example, both languages name
    // the milliseconds first and the tries second; a translation with the two swapped would print
    // 500 ms and 3 tries as 3 ms and 500 tries.
    const char16_t* chinese;
};

// The rows are not in id order: IDS_APP_TITLE (57344) stands before IDS_JOURNAL_RECOVERED (213),
// and 273 to 279 come before 215. A binary search would therefore miss entries; a new row may go
// anywhere. Long texts are split into adjacent literals that the compiler joins, so the space at
// the end of a piece is what keeps two words apart. In the menu texts '&' marks the shortcut
// letter for Qt, and both languages use the same letter, as in "Language(&L)".
const Entry kStrings[] = {
    {IDS_MENU_LANGUAGE, u"Language(&L)", u"语言(&L)"},
    {IDS_APP_CAPTION, u"Kestrace Software(V1.0.1)", u"Kestrace软件(V1.0.1)"},
    {IDS_GRID_HEADER, u"Axis Name|Channel Name|DataType|Axis Min|Axis Max",
     u"轴名称|通道名称|元件类型|坐标轴最小值|坐标轴最大值"},
    {IDS_AXIS_X, u"Axis X", u"X轴"},
    {IDS_AXIS_Y, u"Axis Y", u"Y轴"},
    {IDS_AXIS_Z, u"Axis Z", u"Z轴"},
    {IDS_ADD_CHANNEL, u"Add Channel", u"添加通道"},
    {IDS_MODIFY_CHANNEL, u"Modify Channel", u"修改通道"},
    {IDS_AXIS_PARAMETERS, u"Axis Parameters", u"轴控参数"},
    {IDS_ADDR_OUT_OF_RANGE, u"Out of element address range, please re-enter",
     u"超出元件地址范围，请重新输入"},
    {IDS_SELECT_SERIAL_PORT, u"Please select a serial port that is currently connected to the PLC",
     u"请您选择一个当前和PLC连接的串口"},
    {IDS_SERIAL_OPEN_FAILED,
     u"Computer serial port setting failed, please check whether the computer serial port is "
     u"occupied or damaged",
     u"计算机串口设置失败,请检查计算机串口是否被占用或损坏 "},
    {IDS_SERIAL_OPEN_OK, u"Set computer serial port parameters successfully",
     u"设置计算机串口参数成功"},
    {IDS_ETHERNET_FAILED, u"Failed to connect to Ethernet module", u"连接以太网模块失败"},
    {IDS_ETHERNET_OK, u"Connect Ethernet module successfully", u"连接以太网模块成功"},
    {IDS_SELECT_USB_PORT, u"Please select a USB port that is currently connected to the PLC",
     u"请您选择一个当前和PLC连接的USB口"},
    {IDS_USB_FAILED, u"Connection to PLC via USB port failed", u"通过USB接口连接PLC失败"},
    {IDS_USB_OK, u"Connecting to PLC via USB interface is successful", u"通过USB接口连接PLC成功"},
    {IDS_TEST_SUCCESS, u"Test success with baud rate %d\n%s,%d,%d",
     u"测试成功，波特率为%d\n%s,%d,%d"},
    {IDS_TEST_FAILED_PROGRESS, u"Progress:Test failed!", u"进度:测试失败！"},
    {IDS_TEST_FAILED,
     u"Connection test between this machine and PLC failed, please check serial connection or PLC!",
     u"本机和PLC连接测试失败，请检查串口连接或者PLC！"},
    {IDS_TEST_PROGRESS, u"Progress:COM%d:%d,%s,%d,%d", u"进度:COM%d:%d,%s,%d,%d"},
    {IDS_NO_CHANNEL, u"No channel selected!", u"未选择通道！"},
    {IDS_SET_CHANNEL_FAILED, u"Failed to set channel data!", u"设置通道数据失败！"},
    {IDS_RUN_COMMAND_FAILED, u"Failed to send running command!", u"发送启动命令失败！"},
    {IDS_STOP, u"Stop", u"停止"},
    {IDS_RUN, u"Run", u"运行"},
    {IDS_CLEAR_QUESTION, u"Are you sure you want to clear the data?", u"您确定要清除数据吗？"},
    {IDS_READ_FAILED, u"Failed to read data, please check and try again!",
     u"读取数据失败，请检查重试！"},
    {IDS_WRITE_FAILED, u"Failed to write element, please check and try again!",
     u"写入元件失败，请检查重试！"},
    {IDS_MENU_TRACK_COLOR, u"Track Color(&T)", u"轨迹颜色(&T)"},
    {IDS_RESTART_QUESTION,
     u"The language switch is successful. It will take effect after restarting the program. Do "
     u"you want to restart now?",
     u"语言切换成功，重启程序后生效，是否现在重启？"},
    {IDS_LANGUAGE_SAVE_FAILED, u"Failed to save configuration, failed to switch language",
     u"保存配置不成功，切换语言失败"},
    {IDS_FILE_EXISTS, u"The file already exists, is it overwritten?", u"文件已经存在，是否覆盖？"},
    {IDS_EXPORT_OK, u"Data export success", u"数据导出成功"},
    {IDS_EXPORT_FAILED, u"Data export failed", u"数据导出失败"},
    {IDS_IMPORT_OK, u"Data import successful", u"数据导入成功"},
    {IDS_IMPORT_FAILED, u"Data import failed", u"数据导入失败"},
    {IDS_PEER_MAIN_MODULE, u"ZR Main Module", u"ZR主模块"},
    {IDS_PEER_ETHERNET_MODULE, u"Ethernet Module", u"以太网模块"},
    {IDS_APP_TITLE, u"Kestrace Software", u"Kestrace软件"},
    {IDS_JOURNAL_RECOVERED,
     u"Kestrace did not close normally last time. %d points of the last run were recovered.",
     u"Kestrace上次未正常关闭。已恢复上次运行的%d个点。"},
    {IDS_JOURNAL_FAILED,
     u"The recording can no longer be kept safe on disk. The run goes on; the track is saved "
     u"when the window closes.",
     u"记录已无法安全地保存到磁盘。运行继续；窗口关闭时将保存轨迹。"},
    {IDS_JOURNAL_LOST, u"%s points could not be read: a part of the journal is damaged.",
     u"%s个点无法读取：日志有部分损坏。"},
    {IDS_RECOVERY_NOT_SAVED,
     u"The recovered track could not be saved. It stays in the journal %s and comes back at "
     u"the next start.",
     u"恢复的轨迹无法保存。它保留在日志%s中，下次启动时恢复。"},
    {IDS_JOURNAL_KEPT_ASIDE,
     u"A journal left by an earlier session could not be merged into the track. It is kept as "
     u"%s; kestrace-cli info and convert can read it.",
     u"上次会话留下的日志无法合并到轨迹中。已保留为%s；可用kestrace-cli info和convert读取。"},
    {IDS_STATE_DAMAGED,
     u"The saved track could not be read whole: %d points were read. The file is kept as %s.",
     u"保存的轨迹无法完整读取：已读取%d个点。该文件保留为%s。"},
    {IDS_SAVE_FAILED,
     u"The track and the set-up could not be saved. What was recorded stays in the journal and "
     u"comes back at the next start.",
     u"轨迹和设置无法保存。已记录的数据保留在日志中，下次启动时恢复。"},
    {IDS_ALREADY_RUNNING, u"Kestrace is already running with the folder %s.",
     u"Kestrace已在使用文件夹%s运行。"},
    {IDS_OSCILLO_BUSY, u"Another client may be using the PLC's oscilloscope.",
     u"可能有其他客户端正在使用PLC的示波器。"},
    {IDS_BAD_UNSIGNED, u"Please enter an unsigned integer.", u"请输入一个无符号整数。"},
    {IDS_CAUSE_SERIAL_TRIED, u"Tried at %d baud, %d%s%d.", u"尝试的设置：%d波特，%d%s%d。"},
    {IDS_FILE_PATH, u"File: %s", u"文件：%s"},
    {IDS_FILE_CALL_FAILED, u"The call %s failed: %s", u"调用%s失败：%s"},
    {IDS_FILE_DAMAGED, u"The file ends early or is damaged.", u"文件提前结束或已损坏。"},
    {IDS_FILE_DONE, u"%s points were handled before that.", u"此前已处理%s个点。"},
    {IDS_FILE_CONTENTS, u"Its contents cannot be used: %s", u"其内容无法使用：%s"},
    {IDS_ANALYSIS_TURNS_G, u"%s turns, G %s", u"%s 圈，G %s"},
    {IDS_ANALYSIS_G_BOTH, u"Bidirectional deviation G", u"双向圆偏差 G"},
    {IDS_ANALYSIS_HYSTERESIS, u"Circular hysteresis H", u"圆滞后 H"},
    {IDS_ANALYSIS_ARC, u"Arc covered", u"覆盖圆弧"},
    {IDS_ANALYSIS_ARC_PARTIAL, u"%s° (less than a whole turn)", u"%s°（不足一整圈）"},
    {IDS_ANALYSIS_FEED, u"Feed", u"进给速度"},
    {IDS_ANALYSIS_FEED_VALUE, u"%s per minute", u"每分钟 %s"},
    {IDS_MENU_ANALYSIS, u"Analysis(&A)", u"分析(&A)"},
    {IDS_ANALYSIS_TITLE, u"Analysis", u"分析"},
    {IDS_ANALYSIS_COLOR, u"Color:", u"着色："},
    {IDS_ANALYSIS_COLOR_SPEED, u"Speed", u"速度"},
    {IDS_ANALYSIS_COLOR_AGE, u"Age", u"时间"},
    {IDS_ANALYSIS_COLOR_TRACK, u"Track color", u"轨迹颜色"},
    {IDS_ANALYSIS_MOUSE, u"Left button:", u"左键："},
    {IDS_ANALYSIS_MOUSE_ZOOM, u"Zoom", u"缩放"},
    {IDS_ANALYSIS_MOUSE_SELECT, u"Select part", u"选择区域"},
    {IDS_ANALYSIS_MOUSE_MEASURE, u"Measure", u"测量"},
    {IDS_ANALYSIS_FROM, u"From index", u"起始序号"},
    {IDS_ANALYSIS_TO, u"To index", u"结束序号"},
    {IDS_ANALYSIS_WHOLE, u"Whole Track", u"全部轨迹"},
    {IDS_ANALYSIS_NOMINAL, u"Nominal radius", u"名义半径"},
    {IDS_ANALYSIS_SCALE, u"Deviation per division", u"每格偏差"},
    {IDS_ANALYSIS_POINTS, u"Points", u"点数"},
    {IDS_ANALYSIS_CENTER, u"Center", u"圆心"},
    {IDS_ANALYSIS_RADIUS, u"Radius (least squares)", u"半径（最小二乘）"},
    {IDS_ANALYSIS_NOMINAL_USED, u"Nominal radius", u"名义半径"},
    {IDS_ANALYSIS_G, u"Circular deviation G", u"圆度偏差 G"},
    {IDS_ANALYSIS_FMAX, u"Radial deviation F max", u"径向偏差 F max"},
    {IDS_ANALYSIS_FMIN, u"Radial deviation F min", u"径向偏差 F min"},
    {IDS_ANALYSIS_DIRECTION, u"Direction", u"方向"},
    {IDS_ANALYSIS_CW, u"Clockwise", u"顺时针"},
    {IDS_ANALYSIS_CCW, u"Counter-clockwise", u"逆时针"},
    {IDS_ANALYSIS_SPIKES, u"Reversal spikes 0°/90°/180°/270°", u"反向尖峰 0°/90°/180°/270°"},
    {IDS_ANALYSIS_NO_CIRCLE, u"No circle: fewer than three points, or all on one line.",
     u"无法拟合圆：点数少于三个，或全部在一条直线上。"},
    {IDS_ANALYSIS_GAPS, u"Gaps", u"间断"},
    {IDS_ANALYSIS_GAPS_VALUE, u"%d (%s samples missing)", u"%d 处（缺失 %s 个采样）"},
    {IDS_ANALYSIS_MEASURE_HINT, u"Measure: click two points on the path.",
     u"测量：在轨迹上点击两个点。"},
    {IDS_ANALYSIS_DISTANCE, u"Distance", u"距离"},
    {IDS_ANALYSIS_TIME, u"Time", u"时间"},
    {IDS_ANALYSIS_SPEED_SCALE, u"Speed (units/s)", u"速度（单位/秒）"},
    {IDS_ANALYSIS_AGE_SCALE, u"Age (s)", u"时间（秒）"},
    {IDS_ANALYSIS_PER_DIVISION, u"%s per division", u"每格 %s"},
    {IDS_ANALYSIS_SIZE, u"Picture size:", u"图片尺寸："},
    {IDS_ANALYSIS_SIZE_WINDOW, u"Window", u"窗口大小"},
    {IDS_ANALYSIS_SAVE, u"Save Picture...", u"保存图片..."},
    {IDS_ANALYSIS_PICTURE_FILTER, u"PNG Picture (*.png);;SVG Picture (*.svg)",
     u"PNG 图片 (*.png);;SVG 图片 (*.svg)"},
    {IDS_ANALYSIS_SAVE_FAILED, u"The picture could not be saved to %s: %s",
     u"无法将图片保存到 %s：%s"},
    {IDS_ANALYSIS_CLOSE, u"Close", u"关闭"},
    {IDS_ANALYSIS_PART_BOX, u"Part: the box drawn on the path", u"区域：轨迹上所画的框"},
    {IDS_ANALYSIS_NO_POINT, u"No point of the path there.", u"该处没有轨迹点。"},
    {IDS_ANALYSIS_BAD_NUMBER, u"\"%s\" is not a number this field takes; it keeps its value.",
     u"“%s”不是此栏可接受的数字；此栏保持原值。"},
    {IDS_CAUSE_PORT, u"Port: %s", u"端口：%s"},
    {IDS_CAUSE_PORT_DEVICE, u"Port: %s (%s)", u"端口：%s（%s）"},
    {IDS_CAUSE_PEER, u"Peer: %s", u"对端：%s"},
    {IDS_CAUSE_NOT_IN_MAP,
     u"No device goes by this name: no serial port of this number was found, and none is linked in "
     u"%s.",
     u"没有此名称的设备：未找到此编号的串口，%s 中也没有相应的链接。"},
    {IDS_CAUSE_PERMISSION,
     u"Could not open the device: permission denied. Join the 'dialout' group (sudo usermod -aG "
     u"dialout $USER), then log out and in again.",
     u"无法打开设备：权限不足。请加入 dialout 组（sudo usermod -aG dialout "
     u"$USER），然后注销并重新登录。"},
    {IDS_CAUSE_NO_DEVICE,
     u"Could not open the device: no such device. Check that the adapter is plugged in.",
     u"无法打开设备：设备不存在。请检查适配器是否已插好。"},
    {IDS_CAUSE_BUSY, u"Could not open the device: another program is using it.",
     u"无法打开设备：另一个程序正在使用它。"},
    {IDS_CAUSE_NOT_SERIAL, u"The device is not a serial port.", u"该设备不是串口。"},
    {IDS_CAUSE_OPEN_FAILED, u"Could not open the device (%s): %s.", u"无法打开设备（%s）：%s。"},
    {IDS_CAUSE_CONNECT_REFUSED,
     u"The connection was refused: nothing accepts connections on that port.",
     u"连接被拒绝：该端口上没有程序接受连接。"},
    {IDS_CAUSE_CONNECT_TIMEOUT, u"No answer to the connection within %d ms.",
     u"%d 毫秒内连接无应答。"},
    {IDS_CAUSE_UNREACHABLE, u"The peer cannot be reached: check the address and the network.",
     u"无法到达对端：请检查地址和网络。"},
    {IDS_CAUSE_CONNECT_FAILED, u"Could not connect: %s.", u"无法连接：%s。"},
    {IDS_CAUSE_NO_REPLY, u"No reply within %d ms (%d tries).",
     u"%d 毫秒内无应答（已尝试 %d 次）。"},
    {IDS_CAUSE_STALLED, u"The reply stopped halfway: no byte for %d ms (%d tries).",
     u"应答中途停止：%d 毫秒内没有新的字节（已尝试 %d 次）。"},
    {IDS_CAUSE_TOO_SLOW, u"The reply did not come whole within %d ms (%d tries).",
     u"应答未能在 %d 毫秒内完整到达（已尝试 %d 次）。"},
    {IDS_CAUSE_DAMAGED,
     u"The replies were damaged (%d tries): check the cable, the baud rate and the format.",
     u"应答已损坏（已尝试 %d 次）：请检查电缆、波特率和数据格式。"},
    {IDS_CAUSE_PLC_REFUSED, u"The PLC refused the request with status %d: %s.",
     u"PLC 拒绝了请求，状态 %d：%s。"},
    {IDS_CAUSE_CLOSED, u"The link closed: the peer hung up or the device went away.",
     u"连接已断开：对端已挂断或设备已移除。"},
    {IDS_CAUSE_IO, u"Reading or writing failed (%s): %s.", u"读写失败（%s）：%s。"},
    {IDS_CAUSE_BAD_REQUEST, u"The request cannot be sent: %s.", u"请求无法发送：%s。"},
    {IDS_CAUSE_NO_SERIAL_PORTS,
     u"No serial port was found. Plug in the adapter, or link a device as COMn in %s.",
     u"未找到串口。请插入适配器，或在 %s 中将设备链接为 COMn。"},
    {IDS_CAUSE_NO_USB_PORTS,
     u"No USB device of a PLC was found. Plug in the USB cable, or link a device as USBn in %s.",
     u"未找到 PLC 的 USB 设备。请插好 USB 电缆，或在 %s 中将设备链接为 USBn。"},
    {IDS_CAUSE_NO_FORMAT, u"None of the %d settings tried got an answer. The last: %s",
     u"尝试的 %d 种设置均无应答。最后一次：%s"},
    {IDS_SAMPLES_LOST,
     u"The PLC dropped %s samples during this run: its buffer overran before they were read.",
     u"本次运行中 PLC 丢失了 %s 个采样：读取前其缓冲区已溢出。"},
    {IDS_PLC_STATUS_UNKNOWN_COMMAND, u"unknown command", u"未知命令"},
    {IDS_PLC_STATUS_BAD_REQUEST, u"malformed request", u"请求格式错误"},
    {IDS_PLC_STATUS_REFUSED, u"refused in its present state", u"当前状态下拒绝执行"},
    {IDS_PLC_STATUS_BAD_ELEMENT, u"no such element", u"元件不存在"},
    {IDS_PLC_STATUS_BAD_VALUE, u"value not accepted", u"数值不被接受"},
    {IDS_PLC_STATUS_NOT_READY, u"not ready", u"未就绪"},
    {IDS_PLC_STATUS_BAD_CHANNEL, u"no such channel", u"通道无效"},
    {IDS_PLC_STATUS_OTHER, u"unknown status", u"未知状态"},
};

} // namespace

// The language is the caller's choice and the current one plays no part, which lets
// ResMessageBoxDetail log in English while the box is in Chinese. Only LANGID_CHINESE is tested
// for: IDS_RUN with 2052 gives the Chinese word, with 1033 "Run", and with an unknown language
// such as 0 also "Run".
QString LoadResString(int nId, int nLangId) {
    // A plain search from the top, which needs no order among the rows. IDS_MENU_LANGUAGE is found
    // at the first comparison, IDS_PLC_STATUS_OTHER at the last, and an id without a row costs a
    // walk through the whole table.
    for (const Entry& e : kStrings) {
        if (e.id == nId) {
            // Without a length argument fromUtf16 reads up to the terminating zero and makes its
            // own copy, so the caller may change the result freely. Placeholders and '&' come
            // through as they stand; filling them in is left to the caller.
            return QString::fromUtf16(nLangId == LANGID_CHINESE ? e.chinese : e.english);
        }
    }
    // An id without a row gives a null QString, for which isEmpty() is true. Nothing is logged and
    // no other text takes its place, so a mistaken id shows up as a blank label or message.
    return {};
}

// Reads the language anew on each call. IDS_STOP gives "Stop" until SetUiLanguage(LANGID_CHINESE)
// has run and the Chinese word from then on; a widget that already holds the old text has to be
// given the new one. The language is kept in an atomic, so a call from another thread reads a
// whole value.
QString LoadResString(int nId) {
    return LoadResString(nId, GetUiLanguage());
}

// The language is ignored because a row always has a place for both texts, which makes the set of
// ids the same for either. The vector is built afresh for each call and belongs to the caller.
std::vector<int> ResStringIds(int /*nLangId*/) {
    std::vector<int> ids;
    for (const Entry& e : kStrings) {
        ids.push_back(e.id);
    }
    // Turns table order into ascending order, so 57344 comes last although its row stands in the
    // middle of the table. Equal ids are not merged: a number used by two rows appears as two
    // neighbours in the result.
    std::sort(ids.begin(), ids.end());
    return ids;
}
