// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a reference path was refused, or what its reading passed over, as a record: a kind, the
// value it is about, the element it happened in, the file line and the values to quote. The
// English text is for the log and the command line; the window puts it in its own words.

#include <QString>
#include <QStringList>

namespace kestrace::analysis {

// The order is the order of the texts (here and in the window's table).
enum class RefFaultKind {
    None,
    NotFinite,         // subject
    Beyond,            // subject, value, limit
    RadiusZero,        //
    ArcRounding,       // radius, factor, chord
    CommentOpen,       //
    NotAWord,          // text
    NoNumber,          // text
    GUnsupported,      // word
    WordUnsupported,   // word
    ArcWithoutEnd,     //
    MoveBeforeMotion,  //
    PlaneChanges,      //
    Helix,             //
    RCannotJoin,       // R
    ArcWithoutCentre,  //
    ArcEndsApart,      // first, second distance
    ArcWholeCircle,    // radius, chord
    NoMove,            //
    LineTooLong,       // characters
    NoGroupCode,       // text
    CountTooLarge,     // entity, count, subject (the items), group, reference's most, file's most
    DrawingUnreadable, //
    DrawingUnreadableWhy, // the library's words
    NoEntities,           //
    RadiusNegative,       // radius
    RadiusNotFinite,      //
    AngleNotFinite,       //
    CsvNotTwoNumbers,     // text
    CsvTooFewPoints,      //
    FileNotOpened,        // path, the system's words
    PassedOne,            // line, word
    PassedMany,           // count, letter, first word, line
    EntitiesNoLength,     // count
    NulByte,              //
    GroupNotNumber,       // group, text
    RecordingUnreadable,  // the storage fault's words
    RecordingStill,       //
    Count
};

// What a value is: a subject is put in as the text's first value.
enum class RefSubject {
    None,
    StartFirst,
    StartSecond,
    EndFirst,
    EndSecond,
    CentreFirst,
    CentreSecond,
    ArcRadius,
    ArcSweep,
    Length,
    MoveEndX,
    MoveEndY,
    MoveEndZ,
    RadiusR,
    ArcCentre,
    Radius,
    Vertices,
    Knots,
    ControlPoints,
    FitPoints,
    Count
};

// The element a fault is in, put before the fault ("an arc: ...").
enum class RefPart { None, Line, Arc, PolylineArc, LineToPoint, TheArc, Count };

struct RefFault {
    RefFaultKind eKind = RefFaultKind::None;
    RefSubject eSubject = RefSubject::None;
    RefPart ePart = RefPart::None;
    int nLine = 0; // the file's line, 1 the first; 0 none
    QStringList values;

    bool IsSet() const { return eKind != RefFaultKind::None; }
    // In English, without the line.
    QString Describe() const;
};

RefFault MakeRefFault(RefFaultKind eKind, QStringList values = {});
RefFault MakeRefFault(RefFaultKind eKind, RefSubject eSubject, QStringList values = {});

// A number as the texts quote it: six significant digits, never "-0".
QString RefNumber(double dValue);

// The English texts, "%1" the first value (the subject where there is one).
const char* RefFaultEnglish(RefFaultKind eKind);
const char* RefSubjectEnglish(RefSubject eSubject);
const char* RefPartEnglish(RefPart ePart);

// %1 to %9 replaced by the values in one pass.
QString FillPlaceholders(const QString& strText, const QStringList& values);

// The texts filled: the subject first, then the values; the part before it, "part: text".
QString FillRefFault(const RefFault& fault, const QString& strKind, const QString& strSubject,
                     const QString& strPart, const QString& strPartFormat);

} // namespace kestrace::analysis
