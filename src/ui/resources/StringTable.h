// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the user sees, by id, in English and Simplified Chinese.

#include "Resource.h"

#include <QByteArray>
#include <QString>
#include <tuple>
#include <type_traits>
#include <vector>

// The text in the current user-interface language; empty for an unknown id.
QString LoadResString(int nId);
QString LoadResString(int nId, int nLangId);
// Part n (0 the first) of a text that lists its parts apart by '|'; empty beyond the last.
QString ResPart(int nId, int nPart);
// A count with its thousands apart, as both languages write it: "1,245,184".
QString GroupedNumber(qint64 n);
// Every id the table holds, ascending.
std::vector<int> ResStringIds(int nLangId);

namespace detail {
template <class T> auto KeepArg(const T& v) {
    if constexpr (std::is_convertible_v<T, QString>) {
        return QString(v).toUtf8();
    } else {
        return v;
    }
}
template <class T> auto PassArg(const T& v) {
    if constexpr (std::is_same_v<T, QByteArray>) {
        return v.constData();
    } else {
        return v;
    }
}
} // namespace detail

// The text of `nId` with %d, %s (QString arguments) and the like filled as printf does.
template <class... Args> QString ResFormat(int nId, const Args&... args) {
    const QByteArray format = LoadResString(nId).toUtf8();
    const auto kept = std::make_tuple(detail::KeepArg(args)...);
    return std::apply(
        [&](const auto&... k) {
            return QString::asprintf(format.constData(), detail::PassArg(k)...);
        },
        kept);
}
