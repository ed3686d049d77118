# The FPGA configuration images, embedded in the core library as zlib streams
# under the slot of each device type (see src/device/FpgaImages.h). The real
# images are the camera maker's data and are not part of this tree: by default
# the build generates stand-ins of the same form; QMC_FPGA_IMAGE_DIR names a
# folder holding a real set instead (fpga-<slot>.zlib, fpgaver-<slot>.zlib).
find_package(Perl REQUIRED)
set(QMC_FPGA_IMAGE_DIR "" CACHE PATH "folder of the real FPGA images; empty: generated stand-ins")

# kind:slot:design version:inflated bytes. Slot 0 is the image of every loaded
# type without one of its own (1, 2 and 101).
set(QMC_FPGA_SLOTS
    bit:100:0x1305:443158  bit:103:0x1304:440152  bit:102:0x1301:444218
    bit:105:0x1304:444736  bit:104:0x1301:444934  bit:5:0x1504:445294
    bit:3:0x1207:443682    bit:4:0x1407:441666    bit:6:0x1304:446464
    bit:0:0x1207:440344
    ver:300:0x2201:34856   ver:301:0x2201:34856   ver:302:0x2201:34856
    ver:303:0x2201:34856)

set(QMC_FPGA_IMAGE_SOURCE ${CMAKE_BINARY_DIR}/generated/FpgaImageData.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
set(QMC_FPGA_IMAGE_INPUTS)
if(QMC_FPGA_IMAGE_DIR)
    file(GLOB QMC_FPGA_IMAGE_INPUTS CONFIGURE_DEPENDS ${QMC_FPGA_IMAGE_DIR}/*.zlib)
endif()
add_custom_command(OUTPUT ${QMC_FPGA_IMAGE_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${PERL_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_fpga_images.pl
            ${QMC_FPGA_IMAGE_SOURCE} "${QMC_FPGA_IMAGE_DIR}" ${QMC_FPGA_SLOTS}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_fpga_images.pl ${PROJECT_SOURCE_DIR}/cmake/FpgaImages.cmake
            ${QMC_FPGA_IMAGE_INPUTS}
    COMMENT "FPGA configuration images" VERBATIM)
target_sources(qmcore PRIVATE ${QMC_FPGA_IMAGE_SOURCE})
