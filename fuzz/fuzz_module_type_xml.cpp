// The module type definition reader and the model built from it, down to the header the
// model would write to a module.
#include <string>

#include "fuzz_input.h"
#include "module_type.h"
#include "module_type_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInputFile(data, size, QStringLiteral("definition.xml"));
    CModuleTypeXML reader;
    CModuleType module;
    module.LoadModuleTypeDefinition(reader, path, QDir::tempPath());
    std::string header;
    module.StreamOut(header);
    // What loads must fit the frame that carries it.
    if (header.size() > 0xFFFF - 3)
        __builtin_trap();
    return 0;
}
