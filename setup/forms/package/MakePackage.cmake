# Assembles the installer package: cmake -DPROGRAM=... -DSETTINGS=...
# -DMODULES=<module folder> -DOUT=<package folder> -P MakePackage.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${PROGRAM} ${SETTINGS} DESTINATION ${OUT})
file(GLOB modules ${MODULES}/fxsuite.so ${MODULES}/tonefx*.so ${MODULES}/edgefx*.so)
if(modules)
  file(COPY ${modules} DESTINATION ${OUT})
endif()
list(LENGTH modules count)
message(STATUS "Installer package in ${OUT} with ${count} plug-in modules")
