// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Element writes as the link library takes them: entries keyed by data type and name.

#include "GcmDataType.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

// One element to write. The constructor splits the name into its family and address.
struct tagSoftAddr {
    tagSoftAddr(const QString& strName, const QString& strValue, EnumGCMDataType eDataType);
    virtual ~tagSoftAddr();

    // Reads the address digits of an octal-numbered family (X, Y) as octal, once. Returns
    // whether it converted anything; an address with 8 or 9 becomes -1.
    bool OctToDec();

    QString strName;           // element name as given
    QString strValue;          // value text
    EnumGCMDataType eDataType; // data-type code

    QString strType;            // element-type letters, upper case
    std::int64_t nAddress = -1; // element number; decimal once OctToDec has run, -1 if invalid
    int nBit = -1;              // bit of a dotted word-bit name, or -1
    bool bOctal = false;        // the address digits are still to be read as octal
};

// Owns its entries: SetAt takes ownership, replacing (and deleting) an entry under the same key.
class CSoftAddrMap {
public:
    CSoftAddrMap() = default;
    CSoftAddrMap(const CSoftAddrMap&) = delete;
    CSoftAddrMap& operator=(const CSoftAddrMap&) = delete;
    virtual ~CSoftAddrMap();

    // The key: one character whose code is the data-type code (low 16 bits), then the name.
    static QString MakeKey(EnumGCMDataType eDataType, const QString& strName);

    void SetAt(const QString& strKey, tagSoftAddr* pEntry);
    bool Lookup(const QString& strKey, tagSoftAddr*& pEntry) const;
    int GetCount() const { return int(m_entries.size()); }
    void RemoveAll() { m_entries.clear(); }

    // Turns the element numbers of octal-numbered families (X, Y) into decimal. An address
    // with a digit 8 or 9 becomes -1. Returns the number of entries converted.
    int OctToDec();

    using Entries = std::map<QString, std::unique_ptr<tagSoftAddr>>;
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
};
