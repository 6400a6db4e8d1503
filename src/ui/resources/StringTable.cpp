// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include "Language.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// Keeps the texts in English and Chinese side by side in one constant table and hands them out by
// id. The one-argument LoadResString gets the language from GetUiLanguage and passes it to the
// two-argument one, which scans the table; ResPart takes the same path and then cuts one piece out
// of a text that is a list. SetUiLanguage therefore has to run before the lookups that should
// follow the choice, since a text fetched earlier keeps its language. The language is the only
// changing state involved. GroupedNumber stands apart: it formats a number and uses neither the
// table nor the language.
struct Entry {
    // The key that LoadResString compares for equality. It has to be unique in the table: of two
    // rows with the same id the scan reaches only the earlier one, so the texts of the later row
    // could not be loaded, though ResStringIds would list the id twice. The rows need no order by
    // id, so a new one may stand next to the texts it belongs with.
    int id;
    // Zero-terminated UTF-16, the form QString::fromUtf16 takes without a length. The pointer goes
    // to a string literal, which lives as long as the program, so a row owns nothing and frees
    // nothing. Long texts are written as several adjacent literals that are joined with nothing
    // between them, so the space at a seam has to stand inside one of the pieces. This text also
    // serves for a language id that is neither of the two known ones.
    const char16_t* english;
    // Used only for LANGID_CHINESE, with no fallback to the English text, so a new row needs both.
    // Conversions such as %s and %d must be of the same kinds and in the same order as in the
    // English text: they name no position, and a caller passes one list of arguments whatever the
    // language. In IDS_JOURNAL_RECOVERED, for example, the number of points comes first and the
    // list of what was recovered second, in both languages.
    const char16_t* chinese;
};

// Some marks in the texts have to survive an edit. Texts with | are lists read by position, so
// both languages need the same pieces in the same order, even where two read alike: pieces 1 and 4
// of IDS_REFERENCE_PARTS are "an arc" and "the arc" in English but the same word in Chinese.
// Numbered places (%1, %2) may change order between the languages, as %2 and %3 do in piece 3 of
// IDS_REFERENCE_FAULT_TEXTS. In the file filters, ;; and patterns such as (*.png) are Qt's syntax,
// and & in a menu text marks its shortcut letter.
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
     u"Kestrace did not close normally last time. %s points were recovered: %s.",
     u"Kestrace上次未正常关闭。已恢复 %s 个点：%s。"},
    {IDS_JOURNAL_FAILED,
     u"The recording can no longer be kept safe on disk. The run goes on; what is recorded "
     u"from now on is held in memory only (the number of points not on disk is shown over the "
     u"chart) until the track is saved.",
     u"记录已无法安全地保存到磁盘。运行继续；此后记录的数据仅保存在内存中（图表上方显示未保存到磁盘"
     u"的点数），"
     u"直到轨迹被保存。"},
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
     u"The saved track could not be read whole: %s points were read. The file is kept as %s.",
     u"保存的轨迹无法完整读取：已读取%s个点。该文件保留为%s。"},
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
    {IDS_FILE_CALL_FAILED, u"The call %s failed: %s", u"%s失败：%s"},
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
    {IDS_MODBUS_OK, u"Connecting to the device via Modbus is successful",
     u"通过Modbus连接设备成功"},
    {IDS_MODBUS_FAILED, u"Connection to the device via Modbus failed", u"通过Modbus连接设备失败"},
    {IDS_MODBUS_TEST_ANSWER, u"HR0 read in %s ms", u"读取HR0用时 %s 毫秒"},
    {IDS_MODBUS_TEST_EXCEPTION, u"Answered in %s ms with exception %d (%s)",
     u"%s 毫秒内应答，异常码 %d（%s）"},
    {IDS_MODBUS_TEST_FAILED, u"No answer", u"无应答"},
    {IDS_MODBUS_WRITE_NAME,
     u"%s cannot be written over Modbus. A Modbus link writes holding registers HRn (INT, DINT, "
     u"REAL), their bits HRn.b and coils COn (BOOL), numbered from 0.",
     u"%s 无法通过Modbus写入。Modbus连接可写保持寄存器 HRn（INT、DINT、REAL）、其位 HRn.b "
     u"和线圈 COn（BOOL），地址从0起。"},
    {IDS_CHANNEL_NOT_MODBUS,
     u"The channel of %s, %s, is no Modbus element, and the link is Modbus. Choose HRn, IRn, COn "
     u"or DIn for it with the gear in the channel table.",
     u"%s的通道 %s 不是Modbus元件，而当前连接为Modbus。请点击通道表中的齿轮，为它选择 HRn、IRn、"
     u"COn 或 DIn。"},
    {IDS_CHANNEL_MODBUS_ON_PLC,
     u"The channel of %s, %s, is a Modbus element, and the link is the PLC's own. Choose a PLC "
     u"element for it with the gear in the channel table.",
     u"%s的通道 %s 是Modbus元件，而当前连接为PLC自身协议。请点击通道表中的齿轮，为它选择PLC元件。"},
    {IDS_MODBUS_TEST_VALUE, u"HR0 read in %s ms; HR0 as DINT: %s",
     u"读取HR0用时 %s 毫秒；HR0 作为 DINT：%s"},
    {IDS_MODBUS_WORD_ORDER_SUSPECT,
     u"HR0 as DINT reads %s in this word order and %s in the other: check the word order.",
     u"HR0 作为 DINT 按此字序为 %s，按另一字序为 %s：请检查字序。"},
    {IDS_MODBUS_TCP_HOST, u"Modbus TCP: IP address and port", u"Modbus TCP：IP地址和端口"},
    {IDS_CAUSE_MODBUS_EXCEPTION, u"The device refused the request with Modbus exception %d: %s.",
     u"设备以Modbus异常码 %d 拒绝了请求：%s。"},
    {IDS_CAUSE_MODBUS_EXCEPTION_AT,
     u"The device refused %s as %s (%s) with Modbus exception %d: %s.",
     u"设备拒绝了 %s（%s 类型，%s），Modbus异常码 %d：%s。"},
    {IDS_CAUSE_MODBUS_EXCEPTION_BLOCK,
     u"The device refused the read of %s (for %s) with Modbus exception %d: %s.",
     u"设备拒绝了对 %s 的读取（用于 %s），Modbus异常码 %d：%s。"},
    {IDS_CAUSE_UNIT_SILENT,
     u"No reply within %d ms (%d tries), though the connection stands: the device may not be "
     u"unit %d. Many gateways stay silent for a unit they do not know; check the unit id.",
     u"连接已建立，但 %d 毫秒内无应答（已尝试 %d 次）：设备可能不是单元 "
     u"%d。许多网关对未知单元不作应答；"
     u"请检查单元ID。"},
    {IDS_CAUSE_UNIT_SILENT_RTU,
     u"No reply within %d ms (%d tries): the device may not be unit %d; check the unit id, "
     u"the wiring, the baud rate and the format.",
     u"%d 毫秒内无应答（已尝试 %d 次）：设备可能不是单元 "
     u"%d；请检查单元ID、接线、波特率和数据格式。"},
    {IDS_MODBUS_PERIOD_TOO_SHORT,
     u"One read over the link takes %s ms, longer than the period of %d ms. Sampling goes on "
     u"at the rate the link allows; the samples it misses are gaps in the track.",
     u"通过该连接读取一次需要 %s 毫秒，超过了 %d 毫秒的采样周期。采样将以连接所能达到的速率继续；"
     u"错过的采样在轨迹中留作间隙。"},
    {IDS_BAD_MODBUS_SETTING,
     u"The port must be 1 to 65535 and the unit ID 1 to 247 (0 to 255 over TCP).",
     u"端口号须为1到65535，站号须为1到247（TCP下为0到255）。"},
    {IDS_MODBUS_WORD_HIGH_FIRST, u"High word first", u"高字在前"},
    {IDS_MODBUS_WORD_LOW_FIRST, u"Low word first", u"低字在前"},
    {IDS_DIAG_TITLE, u"Causes", u"误差原因"},
    {IDS_DIAG_BACKLASH, u"Backlash %s, %s end", u"反向间隙 %s，%s 端"},
    {IDS_DIAG_LATERAL, u"Lateral play at %s reversals", u"%s 换向时的横向间隙"},
    {IDS_DIAG_SCALE, u"Scale mismatch", u"比例失配"},
    {IDS_DIAG_SQUARENESS, u"Squareness", u"垂直度"},
    {IDS_DIAG_SERVO, u"Servo mismatch", u"伺服失配"},
    {IDS_DIAG_OVALITY, u"45° ovality (one direction)", u"45°椭圆度（单方向）"},
    {IDS_DIAG_STRAIGHTNESS, u"Straightness of %s", u"%s 直线度"},
    {IDS_DIAG_CYCLIC, u"Cyclic error of %s", u"%s 周期误差"},
    {IDS_DIAG_CYCLIC_PITCH, u"Cyclic error of %s, pitch %s", u"%s 周期误差，螺距 %s"},
    {IDS_ANALYSIS_PERIOD, u"Period (ms)", u"周期（毫秒）"},
    {IDS_ANALYSIS_PERIOD_UNKNOWN, u"period unknown", u"周期未知"},
    {IDS_ANALYSIS_PERIOD_ASK,
     u"The track holds no sampling period (a CSV file keeps none): enter the period it was "
     u"recorded at for speed, age, time and feed.",
     u"此轨迹没有采样周期（CSV 文件不保存周期）：请输入记录时的周期，以得到速度、时间和进给速度。"},
    {IDS_ANALYSIS_SPEED_SCALE_SAMPLES, u"Speed (units/sample, period unknown)",
     u"速度（单位/采样，周期未知）"},
    {IDS_ANALYSIS_AGE_SCALE_SAMPLES, u"Age (samples, period unknown)",
     u"距今时间（采样数，周期未知）"},
    {IDS_DIAG_SPIKE, u"Reversal spike %s at %d° (%s)", u"%s 换向尖峰 %d°（%s）"},
    {IDS_DIAG_NOT_SIGNIFICANT, u"not significant", u"不显著"},
    {IDS_DIAG_NOISE, u"Noise (RMS)", u"噪声（均方根）"},
    {IDS_DIAG_NEEDS_TURN, u"The causes need a whole turn.", u"误差原因需要完整的一圈。"},
    {IDS_ANALYSIS_SAVE_REPORT, u"Save Report", u"保存报告"},
    {IDS_ANALYSIS_REPORT_SAVED, u"Report saved: %s", u"报告已保存：%s"},
    {IDS_ANALYSIS_REPORT_TITLE, u"Circle test", u"圆测试"},
    {IDS_ANALYSIS_REPORT_FILTER, u"PDF Report (*.pdf)", u"PDF 报告 (*.pdf)"},
    {IDS_ANALYSIS_REPORT_FAILED, u"The report could not be saved to %s: %s",
     u"报告无法保存到 %s：%s"},
    {IDS_ANALYSIS_REPORT_CHANNELS, u"Channels", u"通道"},
    {IDS_ANALYSIS_REPORT_PART, u"Part", u"区域"},
    {IDS_ANALYSIS_PICTURE_SAVED, u"Picture saved: %s", u"图片已保存：%s"},
    {IDS_ANALYSIS_RUN, u"Run", u"运行"},
    {IDS_ANALYSIS_RUN_ALL, u"All", u"全部"},
    {IDS_ANALYSIS_FROM_AFTER_TO, u"From index %s is after To index %s: the part stays as it was.",
     u"起始序号 %s 在结束序号 %s 之后：区域保持不变。"},
    {IDS_ANALYSIS_BOX_AND_RANGE,
     u"Part: the points of the index range inside the box drawn on the path (both apply)",
     u"区域：序号范围内且在轨迹上所画框内的点（两者同时适用）"},
    {IDS_MENU_ANALYSIS, u"Analysis(&A)", u"分析(&A)"},
    {IDS_MENU_TRAIL, u"Trail(&R)", u"轨迹尾迹(&R)"},
    {IDS_TRAIL_OFF, u"Off: the whole track", u"关闭：整条轨迹"},
    {IDS_TRAIL_LAST, u"The last %d s", u"最近 %d 秒"},
    {IDS_TRAIL_FADE, u"Fade, τ = %d s", u"渐隐，τ = %d 秒"},
    {IDS_ANALYSIS_REFERENCE, u"Reference...", u"参考路径..."},
    {IDS_ANALYSIS_REFERENCE_NONE, u"no reference path", u"无参考路径"},
    {IDS_ANALYSIS_REFERENCE_FILTER,
     u"Reference paths (*.nc *.ngc *.gcode *.tap *.txt *.dxf *.csv);;All files (*)",
     u"参考路径 (*.nc *.ngc *.gcode *.tap *.txt *.dxf *.csv);;所有文件 (*)"},
    {IDS_ANALYSIS_REFERENCE_FAILED, u"%s, line %d: %s. The reference path stays as it was.",
     u"%s，第 %d 行：%s。参考路径保持不变。"},
    {IDS_ANALYSIS_REFERENCE_LOADED, u"Reference %s: %d elements.", u"参考路径 %s：%d 个图元。"},
    {IDS_ANALYSIS_OFFSET_X, u"Offset H", u"偏移 H"},
    {IDS_ANALYSIS_OFFSET_Y, u"Offset V", u"偏移 V"},
    {IDS_ANALYSIS_ROTATION, u"Rotation (°)", u"旋转（°）"},
    {IDS_ANALYSIS_FIT, u"Fit", u"拟合"},
    {IDS_ANALYSIS_FIT_FAILED,
     u"The alignment cannot be fitted: the part holds fewer than three points, or they do not "
     u"fix it.",
     u"无法拟合对准：所选区域少于三个点，或这些点无法确定对准。"},
    {IDS_ANALYSIS_FITTED, u"Aligned by least squares: offset %s, %s, rotation %s°.",
     u"已按最小二乘对准：偏移 %s, %s，旋转 %s°。"},
    {IDS_CIRCLE_ARC_SHORT,
     u"No circle test: the path travels %s° about its fitted circle before it ends or turns "
     u"back; the test needs %s° in one direction, the causes a whole turn.",
     u"无法进行圆测试：路径在结束或折返前绕拟合圆只走了 %s°；测试需要单一方向至少 %s°，误差原因需要"
     u"完整的一圈。"},
    {IDS_ANALYSIS_PERIOD_MIXED,
     u"The runs shown were recorded at different sampling periods: choose one run for speed, "
     u"age, time and feed.",
     u"所显示的各运行段采样周期不同：请选择一个运行段，以得到速度、时间和进给速度。"},
    {IDS_ANALYSIS_FITTED_SHIFT,
     u"Aligned by least squares: offset %s, %s; rotation not determined (the reference turned "
     u"about its centre is the same), 0° applied.",
     u"已按最小二乘对准：偏移 %s, %s；旋转无法确定（参考路径绕其中心旋转后不变），按 0° 计。"},
    {IDS_ANALYSIS_REMOVE_REFERENCE, u"Remove", u"移除"},
    {IDS_ANALYSIS_COLOR_CONTOUR, u"Contour error", u"轮廓误差"},
    {IDS_ANALYSIS_CONTOUR_SCALE, u"Contour error (left of the programmed direction +)",
     u"轮廓误差（编程方向左侧为正）"},
    {IDS_ANALYSIS_CONTOUR_RANGE, u"Contour error max / min", u"轮廓误差 最大 / 最小"},
    {IDS_ANALYSIS_CONTOUR_RMS, u"Contour error RMS", u"轮廓误差 均方根"},
    {IDS_ANALYSIS_CORNERS, u"Corners: largest deviation (outside +)",
     u"拐角：最大偏差（外侧为正）"},
    {IDS_ANALYSIS_CORNER_AT, u"%s at %s", u"%s，位于 %s"},
    {IDS_ANALYSIS_GHOST, u"Ghost...", u"对比轨迹..."},
    {IDS_ANALYSIS_GHOST_FILTER, u"Tracks (*.data *.csv);;All files (*)",
     u"轨迹 (*.data *.csv);;所有文件 (*)"},
    {IDS_ANALYSIS_GHOST_LOADED, u"Ghost %s: %s points; its last run is the reference of the part.",
     u"对比轨迹 %s：%s 个点；其最后一次运行作为所选区域的参考路径。"},
    {IDS_ANALYSIS_GHOST_FAILED, u"The ghost cannot be loaded: %s", u"无法加载对比轨迹：%s"},
    {IDS_ANALYSIS_MATCH_SPEED, u"Match Speeds", u"速度匹配"},
    {IDS_ANALYSIS_MATCHED,
     u"Matched by speed: the ghost's sample %s goes with the part's first, correlation %s; "
     u"offset %s, %s.",
     u"按速度匹配：对比轨迹的第 %s 个采样对应所选区域的第一个，相关系数 %s；偏移 %s, %s。"},
    {IDS_ANALYSIS_MATCH_FAILED,
     u"The speeds give no match: the part or the ghost holds fewer than three points.",
     u"速度无法匹配：所选区域或对比轨迹少于三个点。"},
    {IDS_ANALYSIS_ALONG_AXIS, u"Length along the reference", u"沿参考路径的长度"},
    {IDS_ANALYSIS_ERROR_AXIS, u"Contour error", u"轮廓误差"},
    {IDS_ANALYSIS_TABLE_PART, u"Element", u"图元"},
    {IDS_ANALYSIS_TABLE_MAX, u"Max", u"最大"},
    {IDS_ANALYSIS_TABLE_MIN, u"Min", u"最小"},
    {IDS_ANALYSIS_TABLE_RMS, u"RMS", u"均方根"},
    {IDS_ANALYSIS_TABLE_DEVIATION, u"Corner deviation", u"拐角偏差"},
    {IDS_ANALYSIS_TABLE_LINE, u"Line %d", u"直线 %d"},
    {IDS_ANALYSIS_TABLE_ARC, u"Arc %d", u"圆弧 %d"},
    {IDS_ANALYSIS_TABLE_CORNER, u"Corner (%s, %s)", u"拐角 (%s, %s)"},
    {IDS_MENU_TIMEVIEW, u"Time View(&V)", u"时间视图(&V)"},
    {IDS_MENU_TRIGGER, u"Trigger(&G)...", u"触发(&G)..."},
    {IDS_MENU_VIEW3D, u"3D View(&D)", u"三维视图(&D)"},
    {IDS_VIEW3D_TITLE, u"3D View", u"三维视图"},
    {IDS_VIEW3D_VIEW, u"View:", u"视图："},
    {IDS_VIEW3D_ISO, u"Isometric", u"等轴测"},
    {IDS_VIEW3D_PROJECTION, u"Projection:", u"投影："},
    {IDS_VIEW3D_ORTHOGRAPHIC, u"Orthographic", u"正交"},
    {IDS_VIEW3D_PERSPECTIVE, u"Perspective", u"透视"},
    {IDS_VIEW3D_INDEX, u"Index", u"序号"},
    {IDS_VIEW3D_HINT,
     u"Left drag turns, right drag moves, the wheel zooms, a double click returns to the first "
     u"view.",
     u"左键拖动旋转，右键拖动平移，滚轮缩放，双击回到初始视图。"},
    {IDS_VIEW3D_EMPTY, u"No track to show yet.", u"尚无可显示的轨迹。"},
    {IDS_JOURNAL_NOT_OPENED,
     u"Nothing can be kept on disk in the folder %s. What is recorded is held in memory only "
     u"(the number of points not on disk is shown over the chart); when the window closes you "
     u"are asked where to save it.",
     u"无法在文件夹%s中保存任何数据。记录的数据仅保存在内存中（图表上方显示未保存到磁盘的点数）；"
     u"窗口关闭时将询问保存位置。"},
    {IDS_STATE_DAMAGED_NOT_ASIDE,
     u"The saved track could not be read whole: %s points were read. The file could not be "
     u"kept aside and is left as it is.",
     u"保存的轨迹无法完整读取：已读取%s个点。该文件无法另存，保持原样。"},
    {IDS_STATE_READ_NOT_SAVED, u"The points that were read could not be saved yet.",
     u"已读取的点尚无法保存。"},
    {IDS_JOURNAL_NOT_ASIDE,
     u"A journal left by an earlier session could not be merged into the track, nor be kept "
     u"aside. It is left as %s; kestrace-cli info and convert can read it.",
     u"上次会话留下的日志无法合并到轨迹中，也无法另存。它保持为%s；可用kestrace-cli "
     u"info和convert读取。"},
    {IDS_JOURNAL_TORN,
     u"%s points at the journal's end could not be read: its last write was cut short.",
     u"日志末尾的%s个点无法读取：最后一次写入被中断。"},
    {IDS_JOURNAL_IMPORT_UNFINISHED,
     u"The import of %s points was not completed; the track before it is kept.",
     u"导入%s个点未完成；保留导入前的轨迹。"},
    {IDS_NOT_ON_DISK, u"%s points not on disk", u"%s个点未保存到磁盘"},
    {IDS_SAVE_ELSEWHERE_QUESTION,
     u"The track and the set-up could not be saved in %s. %s points are on no disk and are "
     u"lost unless they are saved now.\n\nSave them elsewhere? (No discards them.)",
     u"轨迹和设置无法保存到%s。%s个点未保存到任何磁盘，除非现在保存，否则将丢失。\n\n"
     u"是否保存到其他位置？（选“否”将丢弃它们。）"},
    {IDS_SAVED_ELSEWHERE, u"The track was saved to %s.", u"轨迹已保存到%s。"},
    {IDS_TRIGGER_TOO_LONG,
     u"Before and after a trigger at most %s samples are kept (the track's limit), or %s "
     u"seconds at the longest period.",
     u"触发前后最多保留 %s 个采样（轨迹的上限），按最长周期计最多 %s 秒。"},
    {IDS_TRIGGER_TOO_LONG_AT_RUN,
     u"At the period of %s ms the trigger's lengths before or after it come to more than %s "
     u"samples (the track's limit). Nothing was recorded; shorten them with Trigger...",
     u"在 %s 毫秒的周期下，触发前或触发后的长度超过 %s 个采样（轨迹的上限）。未记录任何数据；"
     u"请通过“触发...”缩短长度。"},
    {IDS_NOT_FINITE_ONE, u"1 sample that is not a number was left out",
     u"有 1 个不是数值的采样被略去"},
    {IDS_NOT_FINITE_MANY, u"%s samples that are not numbers were left out",
     u"有 %s 个不是数值的采样被略去"},
    {IDS_SAVE_FAILED_NO_JOURNAL,
     u"The track and the set-up could not be saved. No recorded point is lost: the track is as "
     u"it was last saved, but changes to the set-up since then are not kept.",
     u"轨迹和设置无法保存。没有丢失任何记录的点：轨迹保持上次保存时的状态，但此后对设置的更改未被保"
     u"留。"},
    {IDS_TRIGGER_BAD_NUMBER, u"The highlighted field takes %s, not \"%s\".",
     u"所选输入框需要%s，而不是“%s”。"},
    {IDS_TRIGGER_WANT_NUMBER, u"a number", u"一个数值"},
    {IDS_TRIGGER_WANT_POSITIVE, u"a number of 0 or more", u"一个不小于 0 的数值"},
    {IDS_TRIGGER_WANT_WHOLE, u"a whole number of 0 or more", u"一个不小于 0 的整数"},
    {IDS_TRIGGER_BAD_WINDOW, u"Condition %d: the window's low end is above its high end.",
     u"条件 %d：窗口下限高于上限。"},
    {IDS_TRIGGER_NO_CONDITION,
     u"Single and Normal wait for a condition: tick at least one, or choose Off.",
     u"单次和连续模式需要条件：请至少勾选一个，或选择关闭。"},
    {IDS_TRIGGER_ARMED, u"Armed", u"等待触发"},
    {IDS_TRIGGER_TRIGGERED, u"Triggered %d", u"已触发 %d"},
    {IDS_TRIGGER_NONE, u"Not triggered", u"未触发"},
    {IDS_TRIGGER_SHORT_PRE, u"Triggered %d (%d before it of %d)", u"已触发 %d（触发前 %d/%d）"},
    {IDS_TRIGGER_PRE_IN_CAPTURES, u"Triggered %d (%d before it of %d, %d in earlier captures)",
     u"已触发 %d（触发前 %d/%d，%d 个在之前的采集中）"},
    {IDS_TIMEVIEW_TITLE, u"Time View", u"时间视图"},
    {IDS_TIMEVIEW_SPEED, u"Speed in %s (units/s)", u"%s 平面速度（单位/秒）"},
    {IDS_TIMEVIEW_SPEED_SAMPLES, u"Speed in %s (units/sample, period unknown)",
     u"%s 平面速度（单位/采样，周期未知）"},
    {IDS_TIMEVIEW_RADIAL, u"Radial deviation from the analysis window's circle",
     u"相对分析窗口中圆的径向偏差"},
    {IDS_TIMEVIEW_TIME, u"Time (s)", u"时间（秒）"},
    {IDS_TIMEVIEW_TIME_SAMPLES, u"Time (samples, period unknown)", u"时间（采样数，周期未知）"},
    {IDS_TIMEVIEW_ANALYSE, u"Analyse A-B", u"分析 A-B"},
    {IDS_TIMEVIEW_FIT, u"Whole Time", u"全部时间"},
    {IDS_TIMEVIEW_HINT,
     u"Click: cursor A, then B. Drag a cursor to move it; the arrow keys move the last one a "
     u"sample. Drag a box to zoom (backwards: step back), right drag to pan.",
     u"单击：放置光标 A，再放置 B。拖动光标可移动它；方向键将最近的光标移动一个采样。"
     u"拖框缩放（反向拖动：退回），右键拖动平移。"},
    {IDS_TIMEVIEW_NEED_CURSORS, u"Place both cursors, A and B, first.", u"请先放置光标 A 和 B。"},
    {IDS_TIMEVIEW_TWO_RUNS,
     u"A and B lie in different runs; the analysis takes one run at a time. Place both in one "
     u"run.",
     u"A 和 B 位于不同的运行中；分析一次只针对一个运行。请将两者放在同一运行中。"},
    {IDS_TIMEVIEW_PATH, u"Path A-B: %s    mean speed: %s", u"A-B 路径长度：%s    平均速度：%s"},
    {IDS_TIMEVIEW_INDEX, u"Index", u"序号"},
    {IDS_TIMEVIEW_SPEED_SHORT, u"Speed", u"速度"},
    {IDS_TIMEVIEW_RADIAL_SHORT, u"Radial", u"径向"},
    {IDS_TIMEVIEW_SENT, u"Indexes %u to %u of run %d are the analysis window's part.",
     u"序号 %u 至 %u（运行 %d）已设为分析窗口的区域。"},
    {IDS_ANALYSIS_TITLE, u"Analysis", u"分析"},
    {IDS_ANALYSIS_COLOR, u"Color:", u"着色："},
    {IDS_ANALYSIS_COLOR_SPEED, u"Speed", u"速度"},
    {IDS_ANALYSIS_COLOR_AGE, u"Age", u"距今时间"},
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
    {IDS_ANALYSIS_FMAX, u"Radial deviation F max", u"径向偏差 F 最大"},
    {IDS_ANALYSIS_FMIN, u"Radial deviation F min", u"径向偏差 F 最小"},
    {IDS_ANALYSIS_DIRECTION, u"Direction", u"方向"},
    {IDS_ANALYSIS_CW, u"Clockwise", u"顺时针"},
    {IDS_ANALYSIS_CCW, u"Counter-clockwise", u"逆时针"},
    {IDS_CIRCLE_NOT_A_CIRCLE,
     u"Not a circle: its radial span of %s is too large against its radius of %s; no causes "
     u"are named.",
     u"不是圆：径向跨度 %s 相对于半径 %s 过大；不给出误差原因。"},
    {IDS_CIRCLE_NOT_A_CIRCLE_LINE, u"Not a circle: radial span / radius",
     u"不是圆：径向跨度 / 半径"},
    {IDS_ANALYSIS_SPIKES, u"Reversal spikes 0°/90°/180°/270°", u"换向尖峰 0°/90°/180°/270°"},
    {IDS_ANALYSIS_NO_CIRCLE, u"No circle: fewer than three points, or all on one line.",
     u"无法拟合圆：点数少于三个，或全部在一条直线上。"},
    {IDS_ANALYSIS_GAPS, u"Gaps", u"间断"},
    {IDS_ANALYSIS_GAPS_VALUE, u"%d (%s samples missing)", u"%d 处（缺失 %s 个采样）"},
    {IDS_ANALYSIS_MEASURE_HINT, u"Measure: click two points on the path.",
     u"测量：在轨迹上点击两个点。"},
    {IDS_ANALYSIS_DISTANCE, u"Distance", u"距离"},
    {IDS_ANALYSIS_TIME, u"Time", u"时间"},
    {IDS_ANALYSIS_SPEED_SCALE, u"Speed (units/s)", u"速度（单位/秒）"},
    {IDS_ANALYSIS_AGE_SCALE, u"Age (s)", u"距今时间（秒）"},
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
    {IDS_ANALYSIS_PART_DROPPED,
     u"The track changed (cleared, replaced or its oldest points dropped): the run, indexes and "
     u"box chosen on the track before are let go; the last run is analysed.",
     u"轨迹已改变（已清除、替换或丢弃了最早的点）：在之前轨迹上选定的运行、索引范围和框选已取消，"
     u"现分析最后一次运行。"},
    {IDS_REFERENCE_FAULT_TEXTS,
     u"%1 is not finite|%1 %2 lies beyond +-%3|the arc's radius is 0|the arc's radius %1 is more "
     u"than %2 times its chord %3: its centre and turn are lost in rounding|a comment is not "
     u"closed|\"%1\" is not a word|\"%1\" has no number|%1 is not supported (G0, G1, G2, G3, G17, "
     u"G18, G19, G20, G21, G90, G91 are)|%1 is not supported|an arc's centre or radius without an "
     u"end point|a move before any of G0, G1, G2, G3|the plane changes after the first move|a "
     u"helix (an arc that moves across its plane)|R %1 cannot join the arc's ends|an arc without "
     u"its centre (I, J, K) or R|the arc's ends lie %1 and %2 from its centre|the arc's radius %1 "
     u"against its chord %2 makes a whole circle in rounding|no move makes a path|the line is "
     u"longer than %1 characters|\"%1\" is no group code|%1 claims %2 %3 (group %4); a reference "
     u"holds at most %5, and this file no more than %6|the drawing cannot be read|the drawing "
     u"cannot be read: %1|no LINE, ARC, CIRCLE or LWPOLYLINE makes a path|the radius %1 is "
     u"negative|the radius is not finite|an angle is not finite|\"%1\" does not begin with two "
     u"numbers|fewer than two different points make no path|the file cannot be opened: %2|line %1: "
     u"%2 "
     u"passed over|%1 %2 words passed over, the first %3 on line %4|%1 entities without length "
     u"passed over|the line holds a NUL byte: not a text DXF|group %1 needs a finite number, not "
     u"\"%2\"|the recording cannot be read: %1|the recording's last run never moved: no path",
     u"%1 不是有限值|%1 %2 超出 ±%3|圆弧半径为 0|圆弧半径 %1 超过其弦长 %3 的 %2 倍：其圆心和转角在"
     u"舍入中丢失|注释未闭合|“%1”不是有效的程序字|“%1”缺少数值|不支持 %1（支持 G0、G1、G2、G3、"
     u"G17、G18、G19、G20、G21、G90、G91）|不支持 %1|给出了圆弧的圆心或半径，但没有终点|在 G0、G1、"
     u"G2、G3 之前就有移动|第一次移动之后平面发生了改变|螺旋线（移出其平面的圆弧）|半径 R %1 无法"
     u"连接圆弧的两端|圆弧既没有圆心（I、J、K）也没有半径 R|圆弧两端到圆心的距离分别为 %1 和 %2|"
     u"圆弧半径 %1 相对其弦长 %2 过大，舍入后成为整圆|没有任何移动构成路径|该行超过 %1 个字符|"
     u"“%1”不是组码|%1 声明了 %2 个%3（组码 %4）；参考路径最多容纳 %5 个，此文件最多 %6 个|无法"
     u"读取该图纸|无法读取该图纸：%1|没有 LINE、ARC、CIRCLE 或 LWPOLYLINE 构成路径|半径 %1 为负|"
     u"半径不是有限值|角度不是有限值|“%1”不是以两个数值开头|少于两个不同的点，无法构成路径|无法"
     u"打开该文件：%2|第 %1 行：已跳过 %2|已跳过 %1 个 %2 字，第一个为第 %4 行的 %3|已跳过 %1 "
     u"个没有"
     u"长度的实体|该行含有 NUL 字节：不是文本 DXF|组码 %1 "
     u"需要一个有限数值，而不是“%2”|无法读取该记录：%1|该记录的最后一次运行没有移动：没有路径"},
    {IDS_REFERENCE_SUBJECTS,
     u"the start's first coordinate|the start's second coordinate|the end's first "
     u"coordinate|the end's second coordinate|the arc's centre's first coordinate|the arc's "
     u"centre's second coordinate|the arc's radius|the arc's sweep|the length|the move's end X "
     u"(in millimetres)|the move's end Y (in millimetres)|the move's end Z (in millimetres)|R (in "
     u"millimetres)|the arc's centre (in millimetres)|the radius|vertices|knots|control "
     u"points|fit points",
     u"起点的第一坐标|起点的第二坐标|终点的第一坐标|终点的第二坐标|圆弧圆心的第一坐标|圆弧圆心的"
     u"第二坐标|圆弧半径|圆弧扫掠角|长度|移动终点 X（毫米）|移动终点 Y（毫米）|移动终点 Z（毫米）|"
     u"R（毫米）|圆弧圆心（毫米）|半径|顶点|节点|控制点|拟合点"},
    {IDS_REFERENCE_PARTS, u"a line|an arc|a polyline's arc|the line to this point|the arc",
     u"直线|圆弧|多段线的圆弧|到此点的直线|圆弧"},
    {IDS_REFERENCE_PART_FORMAT, u"%1: %2", u"%1：%2"},
    {IDS_ANALYSIS_REFERENCE_REFUSED, u"%s: %s. The reference path stays as it was.",
     u"%s：%s。参考路径保持不变。"},
    {IDS_FILE_DAMAGE_NOTES,
     u"not a journal of this version|the first row is not a track's header (Index, then three "
     u"channels as NAME:TYPE)|row %1 is too long or has a broken quote",
     u"不是此版本的日志|第一行不是轨迹的表头（Index，然后是三个“名称:类型”形式的通道）|第 %1 行"
     u"过长或引号不完整"},
    {IDS_NEXT_SENTENCE, u" %s.", u"%s。"},
    {IDS_RECOVERED_ONE_RUN, u"1 run", u"1 次运行"},
    {IDS_RECOVERED_RUNS, u"%s runs", u"%s 次运行"},
    {IDS_RECOVERED_ONE_IMPORT, u"an import", u"1 次导入"},
    {IDS_RECOVERED_IMPORTS, u"%s imports", u"%s 次导入"},
    {IDS_RECOVERED_AND, u"%s and %s", u"%s和%s"},
    {IDS_JOURNAL_OTHER_BASE, u"%s follows another version of %s than the one found.",
     u"%s 接续的是 %s 的另一个版本，而不是现有的这个。"},
    {IDS_ANALYSIS_MATCH_CONSTANT,
     u"The speeds give no match: the speed of the part or of the ghost does not change, and a "
     u"constant speed matches at any shift. Align them with Fit.",
     u"速度无法匹配：所选区域或对比轨迹的速度没有变化，恒定的速度在任何偏移下都能匹配。请用“拟合”"
     u"对准。"},
    {IDS_ANALYSIS_MATCH_WEAK,
     u"The speeds give no match: at best they correlate by %s, and 0.5 is needed. The part moves "
     u"%s times as far per sample as the ghost; at different feeds the speeds do not follow each "
     u"other in time. Align them with Fit.",
     u"速度无法匹配：最佳相关系数为 %s，至少需要 0.5。所选区域每个采样移动的距离是对比轨迹的 %s "
     u"倍；进给速度不同时，两者的速度在时间上无法对应。请用“拟合”对准。"},
    {IDS_ANALYSIS_MATCH_APART,
     u"The speeds correlate best by %s, but the points paired there lie %s apart, more than a "
     u"twentieth of the path's size %s: the recordings do not follow one path at one pace. Align "
     u"them with Fit.",
     u"速度的最佳相关系数为 %s，但此时配对的点相距 %s，超过路径尺寸 %s 的二十分之一：两次记录并非以"
     u"同一节奏走同一路径。请用“拟合”对准。"},
    {IDS_TRIGGER_ARMED_KEPT, u"Armed: %s (kept from an earlier session; Trigger... changes it)",
     u"等待触发：%s（沿用之前会话的设置；可在“触发...”中更改）"},
    {IDS_TRIGGER_JOIN, u" and | or ", u" 且 | 或 "},
    {IDS_FILE_CALLS, u"open|create|write|read|sync|rename|mkdir|lock|remove|create a file in",
     u"打开|创建|写入|读取|同步|重命名|创建文件夹|加锁|删除|在文件夹中创建文件"},
};

} // namespace

// Walks the table from the top and returns the first matching row's text in the language asked
// for. It does not look at the current interface language, so a caller can get either text without
// switching: IDS_STOP with 1033 gives "Stop", with 2052 the Chinese word. The text comes back raw,
// with its placeholders, | and & still in it; filling or splitting it is a later step. The cost
// grows with the row's place in the table, which matters only to code that loads texts in a tight
// loop.
QString LoadResString(int nId, int nLangId) {
    // Each call starts again at the first row, and an id that is not in the table costs a full
    // pass. The rows are taken by reference, so none is copied. The loop keeps nothing between
    // calls and reads only constants, so it needs no lock when several threads load texts.
    for (const Entry& e : kStrings) {
        // There is no range check before this comparison: zero, a negative number or an unassigned
        // id just fails to match row after row and ends at the empty result below. The first hit
        // returns at once, which is why a second row with the same id has no effect.
        if (e.id == nId) {
            // Only the exact value 2052 picks the Chinese text; 1033, 0 or any other number gives
            // English, the same rule by which SetUiLanguage narrows its argument. Even another
            // Chinese locale id, such as 1028, ends in English here. Without a length fromUtf16
            // reads up to the terminating zero, and the QString it makes has its own copy of the
            // characters, so a caller may change the result without touching the table.
            return QString::fromUtf16(nLangId == LANGID_CHINESE ? e.chinese : e.english);
        }
    }
    // No row has this id. The result is a null QString, which also counts as empty, and nothing is
    // logged or asserted, so a forgotten row shows up only as a blank label or message. Since no
    // row holds an empty text, a caller can use isEmpty to tell an unknown id from a known one; an
    // edit that leaves a text empty would end that.
    return {};
}

// The form for texts shown to the user now. The language is asked for at each call and not
// remembered here, so the first call after SetUiLanguage already answers in the new language,
// while labels and menus filled before it keep the old text until they are loaded again. Before
// the first SetUiLanguage the answer is English, because that is the value g_language starts with.
QString LoadResString(int nId) {
    // The second argument selects the other overload, so this does not call itself. GetUiLanguage
    // reads an atomic once, and that one value decides the whole lookup: a single text is never a
    // mix of languages, even if another thread switches at that moment. Two calls in a row can
    // still differ, so texts that must match each other should be loaded with one language id
    // passed to the two-argument form.
    return LoadResString(nId, GetUiLanguage());
}

// Treats the text as a list parted by | and returns the piece numbered nPart, counted from 0, in
// the current language. IDS_FILE_CALLS with 5, for example, gives "rename" in English and the
// matching sixth word in Chinese. A caller's number is tied to the order of the pieces in the
// table: a new piece goes at the end of both languages, because one put in the middle shifts the
// number of each piece after it. A piece cannot contain | as a character of its own, since there
// is no way to escape it.
QString ResPart(int nId, int nPart) {
    // split keeps empty pieces by default, so in "a||c" the c is still piece 2, and it trims
    // nothing: IDS_TRIGGER_JOIN with 1 gives " or " with both its spaces. value, unlike indexing
    // with [], returns an empty QString for a negative or too large number: IDS_GRID_HEADER has
    // five pieces, 0 to 4, so 5 gives an empty text. An unknown id ends the same way, as an empty
    // text splits into one empty piece. A text without | comes back whole as piece 0. The text is
    // loaded and split afresh at each call.
    return LoadResString(nId).split(QLatin1Char('|')).value(nPart);
}

// Writes a whole number with a comma between groups of three digits: 1234567 becomes "1,234,567",
// 999 stays "999" and -1500 becomes "-1,500". The parameter is 64 bits wide, so a count above
// 2,147,483,647 keeps its value. The result is text and therefore belongs in a %s place of a table
// text, not in a %d, which stands for the number itself.
QString GroupedNumber(qint64 n) {
    // The locale is named outright and not taken from the default, so neither the system's
    // regional settings nor the interface language changes the separators: on a system set to
    // German, 1234 still reads "1,234" and not "1.234", which could be taken for a fraction. The
    // English locale groups digits without being told to, whereas QString::number and QLocale::c()
    // would give a plain "1234". Chinese texts get the same commas, as GetUiLanguage is not asked
    // here.
    return QLocale(QLocale::English).toString(n);
}

// Lists the ids of the table in ascending order, so the result does not depend on the order in
// which the rows are written and can be searched by halves or compared with another sorted list.
// The language parameter has no name because it is not used: a row carries both texts, so the set
// of ids is the same for either language, and for an unknown language id too. The result says
// which ids have a row; it says nothing about what the texts hold.
std::vector<int> ResStringIds(int /*nLangId*/) {
    // Built anew at each call and handed to the caller, who may change it with no effect on the
    // table. Code that needs the list more than once can keep its first copy, because the table
    // does not change while the program runs.
    std::vector<int> ids;
    // Takes the rows without looking at their texts or skipping one, so the result has exactly as
    // many elements as the table has rows. A row added to the table is therefore listed with no
    // change here.
    for (const Entry& e : kStrings) {
        // Appends the id without checking whether it is already in the list. A duplicated id thus
        // appears twice, and the sort brings the two together: rows with 7, 3 and 7 give 3, 7, 7.
        // A caller can find duplicates by comparing neighbours; dropping them at this point would
        // hide a row that LoadResString cannot reach.
        ids.push_back(e.id);
    }
    // Has to follow the loop, since it orders what has been collected. Without it the ids would
    // come in the order of the rows, and a binary search in the result could miss an id that is
    // there. std::sort may swap equal elements, which makes no difference here because equal ids
    // are plain equal numbers.
    std::sort(ids.begin(), ids.end());
    // Returned by value: the list is moved or built in the caller's place, so its elements are not
    // copied a second time, and no reference into this function's memory is left behind.
    return ids;
}
