# Writes the udev rule for the converter family's USB ids: included at configure time, and run
# as a script by the tests (cmake -DVENDOR=... -DPRODUCT=... -DTEMPLATE=... -DOUTPUT=... -P).
# With no vendor id there is no rule, and OUTPUT is removed.

# A USB id is four hex digits as udev prints them; anything else would change what the rule matches.
function(calvane_udev_id out value what)
    string(TOLOWER "${value}" _id)
    string(REGEX REPLACE "^0x" "" _id "${_id}")
    if(NOT _id MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
        message(FATAL_ERROR "${what} must be four hex digits, not '${value}'")
    endif()
    set(${out} "${_id}" PARENT_SCOPE)
endfunction()

function(calvane_write_udev_rule vendor product template output)
    if(vendor STREQUAL "")
        if(NOT product STREQUAL "")
            message(FATAL_ERROR "A USB product id needs its vendor id")
        endif()
        file(REMOVE "${output}")
        return()
    endif()
    calvane_udev_id(_vendor "${vendor}" "The USB vendor id")
    set(CALVANE_UDEV_MATCH "ATTRS{idVendor}==\"${_vendor}\"")
    if(NOT product STREQUAL "")
        calvane_udev_id(_product "${product}" "The USB product id")
        string(APPEND CALVANE_UDEV_MATCH ", ATTRS{idProduct}==\"${_product}\"")
    endif()
    configure_file("${template}" "${output}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    calvane_write_udev_rule("${VENDOR}" "${PRODUCT}" "${TEMPLATE}" "${OUTPUT}")
endif()
