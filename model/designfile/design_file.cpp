/*
 * Reads and writes the design's archive record around the part tree. WriteVersionMarker opens the
 * record with a CSerializeHack marker whose word becomes the archive's version, followed by the
 * product words. SerializeDesignLayout calls it, then the tree, then the settings. While loading,
 * the design's m_wStoredVersion holds the file's version only while the tree and settings are
 * read. A failed read is turned into one message by ReportDesignLoadFailure, and saves go through
 * SaveFileSafely.
 */
#include "model/designfile/design_file.h"
#include "platform/safe_save.h"

#include "model/parts/partcircuit.h"
#include "model/parts/part_records.h"
#include "model/parts/parttree.h"
#include "platform/messagebox.h"
#include "platform/strings.h"


#include <memory>

CString GetProductLineName(WORD version)
{
    static const char* const kNames[] = {"Olvandi", "Kestrane", "Tiranvel", "Oskery", "Feldune"};
    // The family is the top nibble of the word. For example, 0x20B8 >> 12 = 2 selects kNames[1].
    // The range check keeps the index between 0 and 4.
    if (version < 0x1000 || version > 0x5FFF) return "Unknown";
    return kNames[(version >> 12) - 1];
}

CProductWords DefaultProductWords()
{
    CProductWords p{};
    // Only entries 1 and 2 are set; the other fourteen stay 0 from the value-initialised array.
    p[1] = 0x10B2;
    p[2] = 0x2080;
    return p;
}

bool WriteVersionMarker(CArchive& ar, CProductWords& products, WORD* storedVersion)
{
    if (ar.IsStoring()) {
        // Both storing and loading handle the marker object itself at version 2, so a reader can
        // parse it before it knows the file's version.
        ar.SetVersion(2);
        CSerializeHack marker(kCurrentVersion);
        ar.WriteObject(&marker);
        ar.SetVersion(kCurrentVersion);
        for (WORD w : products) ar << w;
        return true;
    }
    ar.SetVersion(2);
    std::unique_ptr<CPart> marker(ReadPart(ar));
    // When the first object is not a CSerializeHack, the archive stays at version 2 and
    // *storedVersion keeps the value passed in.
    if (auto* hack = dynamic_cast<CSerializeHack*>(marker.get())) {
        ar.SetVersion(hack->m_wVersion);
        if (storedVersion) *storedVersion = hack->m_wVersion;
    }
    // The marker is gone after this: no later reference may reach it.
    if (marker) ForgetTree(ar, marker.get());
    marker.reset();
    const WORD v = ar.GetVersion();
    if (v > kCurrentVersion) {
        WbMessageBox(36528, MB_OK);
        return false;
    }
    // Only versions with a family carry product words. Older files read none, so the array keeps
    // the words it came in with.
    if (HasFamily(v)) {
        for (WORD& w : products) ar >> w;
        // Entry 2 is compared with kCurrentVersion. The refusal message joins the family name of
        // that word with one of two texts, chosen by whether the word has a revision.
        const WORD needed = products[2];
        if (needed > kCurrentVersion) {
            CString text = LoadResString(36900) + GetProductLineName(needed);
            text += LoadResString(VersionRevision(needed) != 0 ? 36901 : 36902);
            WbMessageBox(text, MB_OK);
            return false;
        }
    }
    return true;
}

void SerializeDesignLayout(CArchive& ar, CPartTree& design, CDesignFileData& data, CQuestionRange& range)
{
    WORD stored = data.settings.storedVersion;
    // The marker comes before the tree, so a file that is too new is refused before any part is
    // read.
    if (!WriteVersionMarker(ar, data.products, &stored)) throw CNewerDesignException();
    if (ar.IsLoading()) {
        data.settings.storedVersion = stored;
        design.m_wStoredVersion = stored;
    }
    design.SerializeTree(ar);
    SerializeDesignSettings(ar, data.settings, range);
    if (ar.IsLoading()) {
        design.m_wStoredVersion = kCurrentVersion;
        // Settings read from the file may ask for the design's missing groups to be created after
        // the tree exists.
        if (data.settings.ensureOthersGroup) design.CreateMissingGroups();
    }
}

void ReportDesignLoadFailure(CArchive& ar, const CException& failure)
{
    const WORD v = ar.GetVersion();
    // A class this program does not know, or knows only in an older
    // schema, is another product's or a later version's part: 35122 says
    // so.  Anything else (the bytes end early, an index points nowhere, a
    // count is absurd) means a file of ours that is damaged.
    const auto* archive = dynamic_cast<const CArchiveException*>(&failure);
    const bool foreign = archive && (archive->m_cause == CArchiveException::badClass ||
                                     archive->m_cause == CArchiveException::badSchema);
    // The versions 400 and 401 take precedence over the exception's kind.
    WbMessageBox(v == 400 || v == 401 ? 36628 : foreign ? 35122 : 36697, MB_OK);
    // The archive is left at the current version for whatever uses it next.
    ar.SetVersion(kCurrentVersion);
}

bool SaveBytesSafely(const CString& path, const std::vector<uint8_t>& bytes, CSaveSteps* steps)
{
    // The vector's bytes are passed as a char pointer with their count; an empty vector passes a
    // size of 0.
    return SaveFileSafely(QString::fromLocal8Bit(path.c_str()), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int64_t>(bytes.size()), steps);
}
