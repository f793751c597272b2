#ifndef ASSEMBLY_H
#define ASSEMBLY_H

#include <list>
#include <map>
#include <vector>

#include <QString>

#include "version.h"

class CModuleType;
class CAssembliesXMLIF;
class CAssemblyXMLIF;
class CAssemblyFPGAXMLIF;
class CAssemblyLookupTableXMLIF;

class CAssemblyLookupTable
{
public:
    void LoadDefinitions(const CAssemblyLookupTableXMLIF& reader);

    CVersion GetVersion() const { return mVersion; }
    QString GetFilename() const { return mFilename; }

private:
    CVersion mVersion;  // 0.0: a table a release does not version
    QString mFilename;
};

class CAssemblyFPGA
{
public:
    void LoadDefinitions(const CAssemblyFPGAXMLIF& reader);

    CVersion GetVersion() const { return mVersion; }
    QString GetFilename() const { return mFilename; }
    void GetLUTIDList(std::vector<unsigned char>& ids) const;
    CVersion GetLUTVersion(unsigned char tableId) const;
    bool IsValidLUT(unsigned char tableId) const;
    QString GetLUTFilename(unsigned char tableId) const;
    // Adds each table's file name under its id.
    void GetListOfLUTFilenames(std::map<unsigned char, QString>& names) const;
    // Appends the image file, then the table files in ascending table id.
    void GetListOfCandidateFiles(std::vector<QString>& files) const;

private:
    CVersion mVersion = CVersion::_nullVersion;
    QString mFilename;
    std::map<unsigned char, CAssemblyLookupTable> mLUTs;
};

// One release (optionally for one board): the firmware set it consists of.
class CAssembly
{
public:
    void LoadDefinitions(const CAssemblyXMLIF& reader);

    unsigned char GetID() const { return mID; }
    CVersion GetReleaseVersion() const { return mReleaseVersion; }
    // Empty: the assembly fits any board.
    QString GetBoardAssemblyNumber() const { return mBoardAssemblyNumber; }
    QString GetModuleTypeFilename() const { return mModuleTypeFilename; }
    CVersion GetSafeBootVersion() const { return mSafeBootVersion; }
    QString GetSafeBootFilename() const { return mSafeBootFilename; }
    CVersion GetCNCAppVersion() const { return mCNCAppVersion; }
    QString GetCNCAppFilename() const { return mCNCAppFilename; }

    void GetFPGAIDList(std::vector<unsigned char>& ids) const;
    const CAssemblyFPGA* GetFPGA(unsigned char fpgaId) const;
    CVersion GetFPGAVersion(unsigned char fpgaId) const;
    bool IsValidFPGA(unsigned char fpgaId) const;
    QString GetFPGAFilename(unsigned char fpgaId) const;
    CVersion GetLUTVersion(unsigned char fpgaId, unsigned char tableId) const;
    bool IsValidLUT(unsigned char fpgaId, unsigned char tableId) const;
    QString GetLUTFilename(unsigned char fpgaId, unsigned char tableId) const;
    void GetListsOfLUTFilenames(std::map<unsigned char, std::map<unsigned char, QString>>& names) const;
    // Safe-boot, application, then per FPGA its image and its tables.
    void GetListOfCandidateFiles(std::vector<QString>& files) const;
    // "1.2", or "1.2 (board)" when asked for and the board number is set.
    QString GetLabel(bool withBoard) const;

private:
    unsigned char mID = 0;
    CVersion mReleaseVersion = CVersion::_nullVersion;
    QString mBoardAssemblyNumber;
    QString mModuleTypeFilename;
    CVersion mSafeBootVersion = CVersion::_nullVersion;
    QString mSafeBootFilename;
    CVersion mCNCAppVersion = CVersion::_nullVersion;
    QString mCNCAppFilename;
    std::map<unsigned char, CAssemblyFPGA> mFPGAs;
};

// The assemblies of one module type, keyed by assembly id.
class CAssemblies
{
public:
    struct SortData
    {
        unsigned short mOrder;
        unsigned char mID;
        bool operator<(const SortData& other) const { return mOrder < other.mOrder; }
    };

    // Starts from empty; a reader that failed to load leaves the catalogue empty.
    void LoadDefinitions(const CAssembliesXMLIF& reader);

    // The newest release (lowest id among equals); null when empty.
    const CAssembly* GetAssembly() const;
    // The first assembly of that release; a version that is none means the newest.
    const CAssembly* GetAssembly(const CVersion& release) const;
    const CAssembly* GetAssembly(unsigned char id) const;
    // The assembly of a release for a board; the release is fixed before the board is
    // looked at, so a board the newest release does not serve gets none.
    const CAssembly* GetAssembly(const CVersion& release, const QString& board) const;
    // Puts every id in front of the list, newest release first (higher id first among equals).
    void GetNumericallySortedList(std::list<unsigned char>& ids, const QString& unused = QString()) const;

    // The module's release version if its firmware matches that release, else _nullVersion.
    CVersion ValidateReleaseVersion(const CModuleType& module) const;

    bool IsEmpty() const { return mAssemblies.empty(); }

private:
    std::map<unsigned char, CAssembly> mAssemblies;
};

#endif
