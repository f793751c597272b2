// The assembly file reader and the release selection built from it.
#include "assembly.h"
#include "assembly_xml.h"
#include "fuzz_input.h"

// Each input goes through a file into the reader, then into the release list, which is queried by
// version. Crashes are the only failures looked for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInputFile(data, size, QStringLiteral("assembly.xml"));
    CAssembliesXML reader;
    reader.load(QDir::tempPath(), path);
    reader.GetModuleTypeID();
    CAssemblies assemblies;
    assemblies.LoadDefinitions(reader);
    // Inputs rarely define all sixteen versions, so a null assembly is skipped.
    for (unsigned char major : {0, 1, 2, 255})
        for (unsigned char minor : {0, 1, 2, 255})
            if (const CAssembly* assembly = assemblies.GetAssembly(CVersion(major, minor)))
                assembly->GetModuleTypeFilename();
    return 0;
}
