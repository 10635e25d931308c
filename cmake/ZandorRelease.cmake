# The archive a player unzips: Zandor.exe and Tapline.dll, stripped, and the
# guide in Russian, named after the project's version.
set(ZANDOR_RELEASE_ZIP ${CMAKE_BINARY_DIR}/release/Zandor-${PROJECT_VERSION}.zip)
set(stage ${CMAKE_BINARY_DIR}/release/stage)
set(guide ${CMAKE_SOURCE_DIR}/docs/Zandor.txt)
# A linker map beside each binary says what its bytes are:
#   tools/binary-sizes.py build/windows/app/Zandor.map build/windows/tapline/Tapline.map
# Both go without libstdc++'s verbose terminate handler (win/QuietTerminate.cpp).
if(MINGW)
  foreach(binary Zandor Tapline)
    target_link_options(${binary} PRIVATE "-Wl,-Map=$<TARGET_FILE_DIR:${binary}>/${binary}.map")
    target_sources(${binary} PRIVATE ${CMAKE_SOURCE_DIR}/win/QuietTerminate.cpp)
  endforeach()
  # The tests' build of the library as the shipped one (tapline/CMakeLists.txt).
  target_sources(TaplineForTests PRIVATE ${CMAKE_SOURCE_DIR}/win/QuietTerminate.cpp)
endif()

add_custom_command(
  OUTPUT ${ZANDOR_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_STRIP} -o ${stage}/Zandor.exe $<TARGET_FILE:Zandor>
  COMMAND ${CMAKE_STRIP} -o ${stage}/Tapline.dll $<TARGET_FILE:Tapline>
  COMMAND ${CMAKE_COMMAND} -E copy ${guide} ${stage}/Zandor.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZANDOR_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
          ${CMAKE_COMMAND} -E tar cf ${ZANDOR_RELEASE_ZIP} --format=zip Zandor.exe Tapline.dll Zandor.txt
  DEPENDS Zandor Tapline ${guide}
  COMMENT "Packing Zandor-${PROJECT_VERSION}.zip"
  VERBATIM)
add_custom_target(release ALL DEPENDS ${ZANDOR_RELEASE_ZIP})
