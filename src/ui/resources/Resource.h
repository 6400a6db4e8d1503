// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every resource id by name: dialogs, images, the controls of each dialog and the strings.
// The values are those of the templates and the string table; dialogs reuse values for their
// own controls, so a control's name says which dialog it belongs to.

#include "platform/win/DialogIds.h"

// Dialog templates.
inline constexpr int IDD_KESTRACE_DIALOG = 102;
// 130 is also the value of IDS_APP_CAPTION. Dialogs, images and strings are looked up by separate
// functions, so an equal number in two kinds does no harm as long as each id goes to its own
// function.
inline constexpr int IDD_ELEM_SELECT = 130;
// Shares 136 with IDS_MODIFY_CHANNEL. Both are plain ints, so passing this one to LoadResString
// compiles and yields "Modify Channel".
inline constexpr int IDD_LANGUAGE = 136;
inline constexpr int IDD_COMM_SETTING = 354;

// Images.
inline constexpr int IDR_MAINFRAME = 128; // 48 x 48 application icon
// LoadResImage returns it as RGB32, so the white around the gear is opaque and belongs to the
// picture.
inline constexpr int IDB_GEAR = 133;      // 24 x 24, a blue gear on white
// The magenta arrives as ordinary opaque pixels, since LoadResImage converts to RGB32 and makes no
// mask. Code that wants the background see-through has to treat that colour itself.
inline constexpr int IDB_SERIAL = 356; // 18 x 16, a grey plug on magenta (the transparent colour)

// Main dialog (102).
inline constexpr int IDC_CHART = 1000;
inline constexpr int IDC_GRID_CHANNEL = 1740;
// 1021, 1022 and 1023 are group boxes here, but IDC_LABEL_ELEM_ADDR, IDC_LABEL_AXIS_NO and
// IDC_LABEL_PARAM in the channel dialog.
inline constexpr int IDC_GROUP_PERIOD = 1021;
inline constexpr int IDC_EDIT_PERIOD = 1016;
inline constexpr int IDC_GROUP_PLANE = 1022;
inline constexpr int IDC_COMBO_PLANE = 1025;
inline constexpr int IDC_GROUP_AXIS = 1023;
inline constexpr int IDC_CHECK_AUTO_ADJUST = 1018;
inline constexpr int IDC_CHECK_EQUAL_SCALE = 1019;
inline constexpr int IDC_RESET_RANGE = 1020;
inline constexpr int IDC_GROUP_WRITE = 1030;
inline constexpr int IDC_LABEL_ADDRESS = 1031;
// The same number as IDC_EDIT_ELEM_ADDR of the channel dialog.
inline constexpr int IDC_EDIT_ADDRESS = 1012;
inline constexpr int IDC_LABEL_VALUE = 1032;
// 1006 occurs in three dialogs: this one, the channel dialog (IDC_COMBO_CHANNEL) and the language
// dialog (IDC_COMBO_LANGUAGE). A control is known only by its dialog and its number together.
inline constexpr int IDC_COMBO_TYPE = 1006;
inline constexpr int IDC_EDIT_VALUE = 1011;
// Also IDC_BUTTON_COLOR of the channel dialog, so a handler shared by both dialogs could not tell
// the two by number.
inline constexpr int IDC_WRITE = 1003;
inline constexpr int IDC_CLEAR_TRACK = 1009;
inline constexpr int IDC_EXPORT = 1013;
inline constexpr int IDC_IMPORT = 1014;
inline constexpr int IDC_COMMUNICATE = 1001;
// Also IDC_COMBO_DATATYPE, which is a different kind of control; a cast based on the number alone
// would go wrong.
inline constexpr int IDC_RUN = 1007;

// Channel dialog (130).
inline constexpr int IDC_COMBO_CHANNEL = 1006;
inline constexpr int IDC_LABEL_ELEM_ADDR = 1021;
inline constexpr int IDC_EDIT_ELEM_ADDR = 1012;
inline constexpr int IDC_LABEL_AXIS_NO = 1022;
inline constexpr int IDC_COMBO_AXIS_NO = 1008;
inline constexpr int IDC_LABEL_PARAM = 1023;
inline constexpr int IDC_COMBO_PARAM = 1046;
inline constexpr int IDC_COMBO_DATATYPE = 1007;
inline constexpr int IDC_BUTTON_COLOR = 1003;

// Language dialog (136).
inline constexpr int IDC_COMBO_LANGUAGE = 1006;

// Communication dialog (354).
inline constexpr int IDC_RADIO_SERIAL = 1468;
// The values of this dialog, the Modbus group included, recur in none of the other control lists
// here. Keep new ones distinct at least within the dialog.
inline constexpr int IDC_COMBO_COMPORT = 1045;
inline constexpr int IDC_COMBO_BAUDRATE = 1467;
inline constexpr int IDC_TEST = 1729;
inline constexpr int IDC_LABEL_PROGRESS = 1730;
inline constexpr int IDC_CHECK_SET_BOTH = 1073;
inline constexpr int IDC_RADIO_USB = 1521;
inline constexpr int IDC_COMBO_USB = 1728;
inline constexpr int IDC_RADIO_ETHERNET = 1732;
inline constexpr int IDC_COMBO_PEER = 1534;
inline constexpr int IDC_IPADDRESS = 1466;
inline constexpr int IDC_EDIT_NET_PORT = 1535;
inline constexpr int IDC_CHECK_HIGH_DELAY = 1908;
inline constexpr int IDC_EDIT_TIMEOUT = 1801;
// The Modbus group.
inline constexpr int IDC_RADIO_MODBUS = 1950;
inline constexpr int IDC_COMBO_MODBUS_MODE = 1951;
inline constexpr int IDC_EDIT_MODBUS_UNIT = 1952;
inline constexpr int IDC_COMBO_WORD_ORDER = 1953;
inline constexpr int IDC_COMBO_MODBUS_FORMAT = 1954;
inline constexpr int IDC_MODBUS_TEST = 1955;
inline constexpr int IDC_LABEL_MODBUS_RESULT = 1956;

// Strings.
inline constexpr int IDS_MENU_LANGUAGE = 129;
// This text carries the version in brackets, in both languages, so a new version means editing
// both. IDS_APP_TITLE is the name without it.
inline constexpr int IDS_APP_CAPTION = 130;
// One string holds all five column titles, parted by '|'. A column added, removed or moved has to
// change the English and the Chinese text alike, or the titles shift against the columns.
inline constexpr int IDS_GRID_HEADER = 131;
inline constexpr int IDS_AXIS_X = 132;
inline constexpr int IDS_AXIS_Y = 133;
inline constexpr int IDS_AXIS_Z = 134;
inline constexpr int IDS_ADD_CHANNEL = 135;
inline constexpr int IDS_MODIFY_CHANNEL = 136;
inline constexpr int IDS_AXIS_PARAMETERS = 137;
inline constexpr int IDS_ADDR_OUT_OF_RANGE = 138;
inline constexpr int IDS_SELECT_SERIAL_PORT = 139;
inline constexpr int IDS_SERIAL_OPEN_FAILED = 140;
inline constexpr int IDS_SERIAL_OPEN_OK = 141;
inline constexpr int IDS_ETHERNET_FAILED = 142;
inline constexpr int IDS_ETHERNET_OK = 143;
inline constexpr int IDS_SELECT_USB_PORT = 144;
inline constexpr int IDS_USB_FAILED = 145;
inline constexpr int IDS_USB_OK = 146;
// Filled with the baud rate, then a text and two numbers on a second line: 9600, "E", 7 and 1 give
// "Test success with baud rate 9600" above "E,7,1".
inline constexpr int IDS_TEST_SUCCESS = 147;
inline constexpr int IDS_TEST_FAILED_PROGRESS = 148;
inline constexpr int IDS_TEST_FAILED = 149;
// Takes five fills, the COM number first: 3, 9600, "E", 7 and 1 give "Progress:COM3:9600,E,7,1".
inline constexpr int IDS_TEST_PROGRESS = 150;
inline constexpr int IDS_NO_CHANNEL = 151;
inline constexpr int IDS_SET_CHANNEL_FAILED = 152;
inline constexpr int IDS_RUN_COMMAND_FAILED = 153;
inline constexpr int IDS_STOP = 154;
inline constexpr int IDS_RUN = 155;
inline constexpr int IDS_CLEAR_QUESTION = 156;
inline constexpr int IDS_READ_FAILED = 157;
inline constexpr int IDS_WRITE_FAILED = 158;
inline constexpr int IDS_MENU_TRACK_COLOR = 159;
inline constexpr int IDS_RESTART_QUESTION = 160;
inline constexpr int IDS_LANGUAGE_SAVE_FAILED = 161;
inline constexpr int IDS_FILE_EXISTS = 162;
inline constexpr int IDS_EXPORT_OK = 163;
inline constexpr int IDS_EXPORT_FAILED = 164;
inline constexpr int IDS_IMPORT_OK = 165;
inline constexpr int IDS_IMPORT_FAILED = 166;
inline constexpr int IDS_PEER_MAIN_MODULE = 167;
inline constexpr int IDS_PEER_ETHERNET_MODULE = 168;
// Causes of link failures, shown as a message's details.
inline constexpr int IDS_CAUSE_PORT = 180;
// Takes two texts, the port and what stands in brackets after it; IDS_CAUSE_PORT is the form for a
// port alone.
inline constexpr int IDS_CAUSE_PORT_DEVICE = 181;
inline constexpr int IDS_CAUSE_PEER = 182;
inline constexpr int IDS_CAUSE_NOT_IN_MAP = 183;
inline constexpr int IDS_CAUSE_PERMISSION = 184;
inline constexpr int IDS_CAUSE_NO_DEVICE = 185;
inline constexpr int IDS_CAUSE_BUSY = 186;
inline constexpr int IDS_CAUSE_NOT_SERIAL = 187;
// Takes two texts, one in brackets and then the reason. The sentence brings its own full stop, so
// the reason should come without one.
inline constexpr int IDS_CAUSE_OPEN_FAILED = 188;
inline constexpr int IDS_CAUSE_CONNECT_REFUSED = 189;
inline constexpr int IDS_CAUSE_CONNECT_TIMEOUT = 190;
inline constexpr int IDS_CAUSE_UNREACHABLE = 191;
inline constexpr int IDS_CAUSE_CONNECT_FAILED = 192;
// This id and the next two take the milliseconds first and the number of tries second. Both are
// numbers, so swapped arguments would go unnoticed until someone reads the message.
inline constexpr int IDS_CAUSE_NO_REPLY = 193;
// Differs from its neighbours in what arrived: IDS_CAUSE_NO_REPLY means nothing came, this one
// that the bytes stopped partway, IDS_CAUSE_TOO_SLOW that the whole did not fit in the time.
inline constexpr int IDS_CAUSE_STALLED = 194;
inline constexpr int IDS_CAUSE_TOO_SLOW = 195;
// Takes the tries alone, unlike the three before it, which start with a time.
inline constexpr int IDS_CAUSE_DAMAGED = 196;
// Takes the status number and then its meaning in words. The IDS_PLC_STATUS texts fit that second
// place, being lower case and without a full stop: with IDS_PLC_STATUS_BAD_ELEMENT the sentence
// ends in "no such element."
inline constexpr int IDS_CAUSE_PLC_REFUSED = 197;
inline constexpr int IDS_CAUSE_CLOSED = 198;
inline constexpr int IDS_CAUSE_IO = 199;
inline constexpr int IDS_CAUSE_BAD_REQUEST = 200;
inline constexpr int IDS_CAUSE_NO_SERIAL_PORTS = 201;
inline constexpr int IDS_CAUSE_NO_USB_PORTS = 202;
// The second fill is a whole sentence, the last cause, which brings its own full stop; none
// follows it here.
inline constexpr int IDS_CAUSE_NO_FORMAT = 203;
// The count goes in as text (%s), not as a number, so the caller has to turn it into a string
// first.
inline constexpr int IDS_SAMPLES_LOST = 204;
inline constexpr int IDS_PLC_STATUS_UNKNOWN_COMMAND = 205;
inline constexpr int IDS_PLC_STATUS_BAD_REQUEST = 206;
inline constexpr int IDS_PLC_STATUS_REFUSED = 207;
inline constexpr int IDS_PLC_STATUS_BAD_ELEMENT = 208;
inline constexpr int IDS_PLC_STATUS_BAD_VALUE = 209;
inline constexpr int IDS_PLC_STATUS_NOT_READY = 210;
inline constexpr int IDS_PLC_STATUS_BAD_CHANNEL = 211;
inline constexpr int IDS_PLC_STATUS_OTHER = 212;
// The recording journal.
inline constexpr int IDS_JOURNAL_RECOVERED = 213;
inline constexpr int IDS_JOURNAL_FAILED = 214;
// The analysis window.
inline constexpr int IDS_MENU_ANALYSIS = 215;
inline constexpr int IDS_ANALYSIS_TITLE = 216;
inline constexpr int IDS_ANALYSIS_COLOR = 217;
inline constexpr int IDS_ANALYSIS_COLOR_SPEED = 218;
inline constexpr int IDS_ANALYSIS_COLOR_AGE = 219;
inline constexpr int IDS_ANALYSIS_COLOR_TRACK = 220;
inline constexpr int IDS_ANALYSIS_MOUSE = 221;
inline constexpr int IDS_ANALYSIS_MOUSE_ZOOM = 222;
inline constexpr int IDS_ANALYSIS_MOUSE_SELECT = 223;
inline constexpr int IDS_ANALYSIS_MOUSE_MEASURE = 224;
inline constexpr int IDS_ANALYSIS_FROM = 225;
inline constexpr int IDS_ANALYSIS_TO = 226;
inline constexpr int IDS_ANALYSIS_WHOLE = 227;
inline constexpr int IDS_ANALYSIS_NOMINAL = 228;
inline constexpr int IDS_ANALYSIS_SCALE = 229;
inline constexpr int IDS_ANALYSIS_POINTS = 230;
inline constexpr int IDS_ANALYSIS_CENTER = 231;
inline constexpr int IDS_ANALYSIS_RADIUS = 232;
// Has the same wording as IDS_ANALYSIS_NOMINAL but its own row in the table, so rewording one
// leaves the other as it was.
inline constexpr int IDS_ANALYSIS_NOMINAL_USED = 233;
inline constexpr int IDS_ANALYSIS_G = 234;
inline constexpr int IDS_ANALYSIS_FMAX = 235;
inline constexpr int IDS_ANALYSIS_FMIN = 236;
inline constexpr int IDS_ANALYSIS_DIRECTION = 237;
inline constexpr int IDS_ANALYSIS_CW = 238;
inline constexpr int IDS_ANALYSIS_CCW = 239;
inline constexpr int IDS_ANALYSIS_SPIKES = 240;
inline constexpr int IDS_ANALYSIS_NO_CIRCLE = 241;
inline constexpr int IDS_ANALYSIS_GAPS = 242;
// Mixes the kinds of fill: the gaps are a number, the missing samples a text. 2 and "15" give "2
// (15 samples missing)".
inline constexpr int IDS_ANALYSIS_GAPS_VALUE = 243;
inline constexpr int IDS_ANALYSIS_MEASURE_HINT = 244;
inline constexpr int IDS_ANALYSIS_DISTANCE = 245;
inline constexpr int IDS_ANALYSIS_TIME = 246;
inline constexpr int IDS_ANALYSIS_SPEED_SCALE = 247;
inline constexpr int IDS_ANALYSIS_AGE_SCALE = 248;
inline constexpr int IDS_ANALYSIS_PER_DIVISION = 249;
inline constexpr int IDS_ANALYSIS_SIZE = 250;
inline constexpr int IDS_ANALYSIS_SIZE_WINDOW = 251;
inline constexpr int IDS_ANALYSIS_SAVE = 252;
// In the form Qt's file dialogs take: filters parted by ";;", patterns in brackets. A translation
// may change the words but must leave the separators and patterns alone.
inline constexpr int IDS_ANALYSIS_PICTURE_FILTER = 253;
inline constexpr int IDS_ANALYSIS_SAVE_FAILED = 254;
inline constexpr int IDS_ANALYSIS_CLOSE = 255;
inline constexpr int IDS_ANALYSIS_PART_BOX = 256;
inline constexpr int IDS_ANALYSIS_NO_POINT = 257;
inline constexpr int IDS_ANALYSIS_BAD_NUMBER = 258;
// Keeping what was recorded.
inline constexpr int IDS_JOURNAL_LOST = 259;
inline constexpr int IDS_RECOVERY_NOT_SAVED = 260;
inline constexpr int IDS_JOURNAL_KEPT_ASIDE = 261;
// Takes the number of points and then the file name, in this order in both languages.
inline constexpr int IDS_STATE_DAMAGED = 262;
inline constexpr int IDS_SAVE_FAILED = 263;
inline constexpr int IDS_ALREADY_RUNNING = 264;
inline constexpr int IDS_OSCILLO_BUSY = 265;
// The communication dialog.
inline constexpr int IDS_BAD_UNSIGNED = 266;
// The last three fills stand together without separators: 19200, 8, "N" and 1 give "Tried at 19200
// baud, 8N1."
inline constexpr int IDS_CAUSE_SERIAL_TRIED = 267;
// Why a file could not be read or written.
inline constexpr int IDS_FILE_PATH = 268;
inline constexpr int IDS_FILE_CALL_FAILED = 269;
inline constexpr int IDS_FILE_DAMAGED = 270;
// "Before that" points back to a failure, so this text makes sense only after one that names it.
inline constexpr int IDS_FILE_DONE = 271;
inline constexpr int IDS_FILE_CONTENTS = 272;
// The circle test's ISO 230-4 figures in the analysis window.
inline constexpr int IDS_ANALYSIS_TURNS_G = 273;
inline constexpr int IDS_ANALYSIS_G_BOTH = 274;
inline constexpr int IDS_ANALYSIS_HYSTERESIS = 275;
inline constexpr int IDS_ANALYSIS_ARC = 276;
inline constexpr int IDS_ANALYSIS_ARC_PARTIAL = 277;
inline constexpr int IDS_ANALYSIS_FEED = 278;
inline constexpr int IDS_ANALYSIS_FEED_VALUE = 279;
inline constexpr int IDS_MODBUS_OK = 280;
inline constexpr int IDS_MODBUS_FAILED = 281;
inline constexpr int IDS_MODBUS_TEST_ANSWER = 282;
inline constexpr int IDS_MODBUS_TEST_EXCEPTION = 283;
inline constexpr int IDS_MODBUS_TEST_FAILED = 284;
inline constexpr int IDS_CAUSE_MODBUS_EXCEPTION = 285;
inline constexpr int IDS_MODBUS_PERIOD_TOO_SHORT = 286;
inline constexpr int IDS_BAD_MODBUS_SETTING = 287;
inline constexpr int IDS_MODBUS_WORD_HIGH_FIRST = 288;
inline constexpr int IDS_MODBUS_WORD_LOW_FIRST = 289;
inline constexpr int IDS_DIAG_TITLE = 290;
inline constexpr int IDS_DIAG_BACKLASH = 291;
inline constexpr int IDS_DIAG_LATERAL = 292;
inline constexpr int IDS_DIAG_SCALE = 293;
inline constexpr int IDS_DIAG_SQUARENESS = 294;
inline constexpr int IDS_DIAG_SERVO = 295;
inline constexpr int IDS_DIAG_OVALITY = 296;
inline constexpr int IDS_DIAG_STRAIGHTNESS = 297;
inline constexpr int IDS_DIAG_SPIKE = 298;
inline constexpr int IDS_DIAG_NOT_SIGNIFICANT = 299;
inline constexpr int IDS_DIAG_NOISE = 300;
inline constexpr int IDS_DIAG_NEEDS_TURN = 301;
inline constexpr int IDS_ANALYSIS_SAVE_REPORT = 302;
inline constexpr int IDS_ANALYSIS_REPORT_SAVED = 303;
inline constexpr int IDS_ANALYSIS_REPORT_TITLE = 304;
inline constexpr int IDS_ANALYSIS_REPORT_FILTER = 305;
inline constexpr int IDS_ANALYSIS_REPORT_FAILED = 306;
inline constexpr int IDS_ANALYSIS_REPORT_CHANNELS = 307;
inline constexpr int IDS_ANALYSIS_REPORT_PART = 308;
inline constexpr int IDS_ANALYSIS_PICTURE_SAVED = 309;
inline constexpr int IDS_ANALYSIS_RUN = 310;
inline constexpr int IDS_ANALYSIS_RUN_ALL = 311;
inline constexpr int IDS_ANALYSIS_FROM_AFTER_TO = 312;
inline constexpr int IDS_ANALYSIS_BOX_AND_RANGE = 313;
inline constexpr int IDS_DIAG_CYCLIC = 314;
inline constexpr int IDS_DIAG_CYCLIC_PITCH = 315;
inline constexpr int IDS_ANALYSIS_PERIOD = 316;
inline constexpr int IDS_ANALYSIS_PERIOD_UNKNOWN = 317;
inline constexpr int IDS_ANALYSIS_PERIOD_ASK = 318;
inline constexpr int IDS_ANALYSIS_SPEED_SCALE_SAMPLES = 319;
inline constexpr int IDS_ANALYSIS_AGE_SCALE_SAMPLES = 320;
inline constexpr int IDS_MENU_TRAIL = 321;
inline constexpr int IDS_TRAIL_OFF = 322;
inline constexpr int IDS_TRAIL_LAST = 323;
inline constexpr int IDS_MENU_TIMEVIEW = 324;
inline constexpr int IDS_TIMEVIEW_TITLE = 325;
inline constexpr int IDS_TIMEVIEW_SPEED = 326;
inline constexpr int IDS_TIMEVIEW_SPEED_SAMPLES = 327;
inline constexpr int IDS_TIMEVIEW_RADIAL = 328;
inline constexpr int IDS_TIMEVIEW_TIME = 329;
inline constexpr int IDS_TIMEVIEW_TIME_SAMPLES = 330;
inline constexpr int IDS_TIMEVIEW_ANALYSE = 331;
inline constexpr int IDS_TIMEVIEW_FIT = 332;
inline constexpr int IDS_TIMEVIEW_HINT = 333;
inline constexpr int IDS_TIMEVIEW_NEED_CURSORS = 334;
inline constexpr int IDS_TIMEVIEW_TWO_RUNS = 335;
inline constexpr int IDS_TIMEVIEW_PATH = 336;
inline constexpr int IDS_TIMEVIEW_INDEX = 337;
inline constexpr int IDS_TIMEVIEW_SPEED_SHORT = 338;
inline constexpr int IDS_TIMEVIEW_RADIAL_SHORT = 339;
inline constexpr int IDS_TIMEVIEW_SENT = 340;
// The numbers run without a hole from 180 to here, so 342 is the next free one. A new string needs
// a value that no other string has, because the lookup stops at the first match.
inline constexpr int IDS_TRAIL_FADE = 341;
// Far outside the run of the other strings, so new ids can be added after 341 without meeting it.
// ResMessageBox.cpp loads it as the caption of its boxes.
inline constexpr int IDS_APP_TITLE = 57344;
