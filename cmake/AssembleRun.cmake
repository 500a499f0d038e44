# Copies the game's own content into the working folder: LaunchSettings.stn, content/Assets
# (everything but the scene and prefab sources, which the content compiler turns into .scn and .pf)
# and the shader sources.
if(EXISTS ${SRC}/content/LaunchSettings.stn)
  file(COPY ${SRC}/content/LaunchSettings.stn DESTINATION ${DST})
endif()
if(EXISTS ${SRC}/content/Assets)
  file(COPY ${SRC}/content/Assets/ DESTINATION ${DST}/Assets
       PATTERN "*.scn.txt" EXCLUDE PATTERN "*.pf.txt" EXCLUDE)
endif()
file(GLOB shader_files ${SRC}/shaders/*)
if(shader_files)
  file(COPY ${shader_files} DESTINATION ${DST}/shaders)
endif()
