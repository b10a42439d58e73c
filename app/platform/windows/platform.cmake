# The Windows implementation of the platform layer and the system libraries it calls. Included
# by the program's build on Windows and by the cross build of the layer's contract test.
set(ZANVO_PLATFORM_WINDOWS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/credentials.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dataprotection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signature.cpp
    ${CMAKE_CURRENT_LIST_DIR}/power.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/process.cpp
)
set(ZANVO_PLATFORM_WINDOWS_LIBRARIES advapi32 crypt32 bcrypt winmm)
