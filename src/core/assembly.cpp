/*
 * Holds the release catalogue in memory as nested maps: assemblies contain FPGAs, and FPGAs
 * contain lookup tables, each found by a one-byte id. Loading copies the values from the XML
 * readers level by level, and a query goes down the same levels, answering an unknown id with a
 * null version, an empty string or a null pointer. On top of this the catalogue picks the assembly
 * for a release and board and checks a module's reported versions against it. Pointers handed out
 * lead into the maps and end with the next load.
 */
#include "assembly.h"

#include <algorithm>

#include <QCoreApplication>

#include "assembly_xml_if.h"
#include "definition_map.h"
#include "module_type.h"

using definition_map::FindById;
using definition_map::IdsOf;
using definition_map::LoadChildren;

// ---- lookup table ----

void CAssemblyLookupTable::LoadDefinitions(const CAssemblyLookupTableXMLIF& reader)
{
    mVersion = reader.GetVersion();
    mFilename = reader.GetFilename();
}

// ---- FPGA ----

void CAssemblyFPGA::LoadDefinitions(const CAssemblyFPGAXMLIF& reader)
{
    mVersion = reader.GetVersion();
    mFilename = reader.GetFilename();
    // Emptied first, so that tables of an earlier load do not stay beside the new ones.
    mLUTs.clear();
    LoadChildren(reader, &CAssemblyFPGAXMLIF::GetListOfLookupTables, mLUTs);
}

void CAssemblyFPGA::GetLUTIDList(std::vector<unsigned char>& ids) const
{
    IdsOf(mLUTs, ids);
}

// A null version can mean an unknown table or one listed without a version; IsValidLUT tells the
// two apart.
CVersion CAssemblyFPGA::GetLUTVersion(unsigned char tableId) const
{
    const auto it = mLUTs.find(tableId);
    return it == mLUTs.end() ? CVersion::_nullVersion : it->second.GetVersion();
}

bool CAssemblyFPGA::IsValidLUT(unsigned char tableId) const
{
    return mLUTs.find(tableId) != mLUTs.end();
}

QString CAssemblyFPGA::GetLUTFilename(unsigned char tableId) const
{
    const auto it = mLUTs.find(tableId);
    return it == mLUTs.end() ? QString() : it->second.GetFilename();
}

// Adds to the caller's map: a name under the same table id is replaced and other entries stay.
void CAssemblyFPGA::GetListOfLUTFilenames(std::map<unsigned char, QString>& names) const
{
    for (const auto& entry : mLUTs)
        names[entry.first] = entry.second.GetFilename();
}

// Appends without clearing, so that an assembly can gather the files of its FPGAs in one list.
// Names go in as they are, with no check for empty or repeated ones.
void CAssemblyFPGA::GetListOfCandidateFiles(std::vector<QString>& files) const
{
    files.push_back(mFilename);
    for (const auto& entry : mLUTs)
        files.push_back(entry.second.GetFilename());
}

// ---- assembly ----

void CAssembly::LoadDefinitions(const CAssemblyXMLIF& reader)
{
    mID = reader.GetID();
    mReleaseVersion = reader.GetReleaseVersion();
    mBoardAssemblyNumber = reader.GetBoardAssemblyNumber();
    mModuleTypeFilename = reader.GetModuleTypeFilename();
    mSafeBootVersion = reader.GetSafeBootVersion();
    mSafeBootFilename = reader.GetSafeBootFilename();
    mCNCAppVersion = reader.GetCNCAppVersion();
    mCNCAppFilename = reader.GetCNCAppFilename();

    // The single values above are overwritten by a load, but the map has to be emptied or FPGAs of
    // the previous description could remain.
    mFPGAs.clear();
    LoadChildren(reader, &CAssemblyXMLIF::GetListOfFPGAs, mFPGAs);
}

void CAssembly::GetFPGAIDList(std::vector<unsigned char>& ids) const
{
    IdsOf(mFPGAs, ids);
}

// The FPGA and table queries below go through this lookup and turn its null for an unknown id into
// their own empty answer.
const CAssemblyFPGA* CAssembly::GetFPGA(unsigned char fpgaId) const
{
    return FindById(mFPGAs, fpgaId);
}

CVersion CAssembly::GetFPGAVersion(unsigned char fpgaId) const
{
    const CAssemblyFPGA* fpga = GetFPGA(fpgaId);
    return fpga ? fpga->GetVersion() : CVersion::_nullVersion;
}

bool CAssembly::IsValidFPGA(unsigned char fpgaId) const
{
    return GetFPGA(fpgaId) != nullptr;
}

QString CAssembly::GetFPGAFilename(unsigned char fpgaId) const
{
    const CAssemblyFPGA* fpga = GetFPGA(fpgaId);
    return fpga ? fpga->GetFilename() : QString();
}

CVersion CAssembly::GetLUTVersion(unsigned char fpgaId, unsigned char tableId) const
{
    const CAssemblyFPGA* fpga = GetFPGA(fpgaId);
    return fpga ? fpga->GetLUTVersion(tableId) : CVersion::_nullVersion;
}

bool CAssembly::IsValidLUT(unsigned char fpgaId, unsigned char tableId) const
{
    const CAssemblyFPGA* fpga = GetFPGA(fpgaId);
    return fpga && fpga->IsValidLUT(tableId);
}

QString CAssembly::GetLUTFilename(unsigned char fpgaId, unsigned char tableId) const
{
    const CAssemblyFPGA* fpga = GetFPGA(fpgaId);
    return fpga ? fpga->GetLUTFilename(tableId) : QString();
}

void CAssembly::GetListsOfLUTFilenames(std::map<unsigned char, std::map<unsigned char, QString>>& names) const
{
    // Indexing creates the inner map, so an FPGA without tables still appears, with an empty one.
    for (const auto& entry : mFPGAs)
        entry.second.GetListOfLUTFilenames(names[entry.first]);
}

void CAssembly::GetListOfCandidateFiles(std::vector<QString>& files) const
{
    files.push_back(mSafeBootFilename);
    files.push_back(mCNCAppFilename);
    for (const auto& entry : mFPGAs)
        entry.second.GetListOfCandidateFiles(files);
}

// Release "2.1" for board "B7" gives "2.1 (B7)"; without withBoard, or for an assembly that names
// no board, it gives "2.1".
QString CAssembly::GetLabel(bool withBoard) const
{
    QString label = mReleaseVersion.GetVersionStr();
    if (withBoard && !mBoardAssemblyNumber.isEmpty())
        label += QCoreApplication::translate("CAssembly", " (") + mBoardAssemblyNumber +
                 QCoreApplication::translate("CAssembly", ")");
    return label;
}

// ---- catalogue ----

void CAssemblies::LoadDefinitions(const CAssembliesXMLIF& reader)
{
    // Ends the life of every assembly pointer given out before, so callers must fetch theirs again
    // after a load.
    mAssemblies.clear();
    LoadChildren(reader, &CAssembliesXMLIF::GetListOfAssemblies, mAssemblies);
}

// The comparison is strict, so among equal ranks the first one met stays: with ranks 5, 7 and 7
// the first 7 is returned. An empty catalogue gives null.
const CAssembly* CAssemblies::GetAssembly() const
{
    const CAssembly* newest = nullptr;
    for (const auto& entry : mAssemblies) {
        if (!newest || entry.second.GetReleaseVersion().Rank() > newest->GetReleaseVersion().Rank())
            newest = &entry.second;
    }
    return newest;
}

// Looks at the release alone and returns its first assembly, whatever board that one is for. Use
// the overload with a board when the choice has to fit a converter.
const CAssembly* CAssemblies::GetAssembly(const CVersion& release) const
{
    if (release.IsNone())
        return GetAssembly();
    for (const auto& entry : mAssemblies) {
        if (entry.second.GetReleaseVersion() == release)
            return &entry.second;
    }
    return nullptr;
}

const CAssembly* CAssemblies::GetAssembly(unsigned char id) const
{
    return FindById(mAssemblies, id);
}

// Chooses in two steps: the release first, then the assembly of that release that fits the board.
// An exact board match goes before a generic assembly, and null means that nothing fits.
const CAssembly* CAssemblies::GetAssembly(const CVersion& release, const QString& board) const
{
    CVersion target = release;
    if (release.IsNone()) {
        std::list<unsigned char> ids;
        GetNumericallySortedList(ids);
        if (ids.empty())
            return nullptr;
        // Only the release is taken from the front entry; which of its assemblies is used is still
        // decided by the board below.
        target = mAssemblies.at(ids.front()).GetReleaseVersion();
    }

    std::vector<const CAssembly*> candidates;
    for (const auto& entry : mAssemblies) {
        if (entry.second.GetReleaseVersion() == target)
            candidates.push_back(&entry.second);
    }
    if (candidates.empty())
        return nullptr;

    // With no board known, a lone assembly is taken even if it names a board, as there is nothing
    // to choose between. With several, only a generic one is accepted further down.
    if (board.isEmpty() && candidates.size() == 1)
        return candidates.front();
    if (!board.isEmpty()) {
        for (const CAssembly* candidate : candidates) {
            if (candidate->GetBoardAssemblyNumber() == board)
                return candidate;
        }
    }
    // Reached when no assembly names the wanted board. For board "B7", a release with "B5" and a
    // generic assembly gives the generic one, and a release with "B5" alone gives null.
    for (const CAssembly* candidate : candidates) {
        if (candidate->GetBoardAssemblyNumber().isEmpty())
            return candidate;
    }
    return nullptr;
}

// The records are sorted and then pushed to the front one by one, which reverses them: the record
// sorted last comes first in the list. The list is not cleared, so the ids land ahead of what it
// already held.
void CAssemblies::GetNumericallySortedList(std::list<unsigned char>& ids, const QString&) const
{
    std::vector<SortData> records;
    for (const auto& entry : mAssemblies)
        records.push_back({entry.second.GetReleaseVersion().Rank(), entry.first});
    std::stable_sort(records.begin(), records.end());
    for (const SortData& record : records)
        ids.push_front(record.mID);
}

// Returns the module's own release when its parts match the description, and a null version when
// they do not or when it reported no release.
CVersion CAssemblies::ValidateReleaseVersion(const CModuleType& module) const
{
    const CVersion& release = module.mReleaseVersion;
    if (release.IsNone())
        return CVersion::_nullVersion;

    // The module is checked against the assembly the release selection picks for its board;
    // a board-specific assembly it was updated to must not be judged by the release's generic
    // one. Without an assembly for its board, the first assembly of the release is examined.
    const CAssembly* assembly = nullptr;
    for (const auto& entry : mAssemblies) {
        if (!(entry.second.GetReleaseVersion() == release))
            continue;
        // Remembers the first assembly of the release as the fallback and keeps looking, since one
        // for the module's board may come later and replace it.
        if (!assembly)
            assembly = &entry.second;
        if (!module.mBoardAssemblyNumber.isEmpty() &&
            entry.second.GetBoardAssemblyNumber() == module.mBoardAssemblyNumber) {
            assembly = &entry.second;
            break;
        }
    }
    if (!assembly)
        return release;  // a release this installation does not describe is taken as reported

    if (assembly->GetSafeBootVersion() != module.mSafeBoot.mVersion ||
        assembly->GetCNCAppVersion() != module.mCNCApp.mVersion)
        return CVersion::_nullVersion;

    // The fallback may belong to another board, and then the module does not pass. A generic
    // assembly names no board and fits any module.
    const QString board = assembly->GetBoardAssemblyNumber();
    if (!board.isEmpty() && (module.mBoardAssemblyNumber.isEmpty() || module.mBoardAssemblyNumber != board))
        return CVersion::_nullVersion;

    bool valid = true;
    // The loop follows what the module reports: an FPGA that is described but not reported does
    // not count against it, while a reported one without a described version does.
    std::vector<unsigned char> fpgaIds;
    module.GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CAssemblyFPGA* listed = assembly->GetFPGA(fpgaId);
        if (!listed || listed->GetVersion().IsNone())
            return CVersion::_nullVersion;
        const CVersion* revision = module.GetFPGAFirmwareVersion(fpgaId);
        if (!revision || *revision != listed->GetVersion())
            return CVersion::_nullVersion;

        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        std::vector<unsigned char> tableIds;
        fpga->GetLUTIDList(tableIds);
        for (unsigned char tableId : tableIds) {
            const CVersion wanted = listed->GetLUTVersion(tableId);
            // The table has to be listed, have a version and match exactly. The break leaves only
            // the table loop, so the remaining FPGAs are still looked at, but valid is not set
            // back to true and the result stays a null version.
            if (!listed->IsValidLUT(tableId) || wanted.IsNone() || fpga->GetLUT(tableId)->mRevision != wanted) {
                valid = false;
                break;
            }
        }
    }
    return valid ? release : CVersion::_nullVersion;
}
