# Copies the game's own content into the working folder: LaunchSettings.stn, content/Assets
# (everything but the scene and prefab sources, which the content compiler turns into .scn and .pf)
# and the shader sources.
#
# The working folder's LaunchSettings.stn is the player's to edit: it is written only when it is
# missing or when content/LaunchSettings.stn has changed since it was last copied (the copy that
# was made is kept beside the working folder, as LaunchSettings.stn.copied, to tell).
set(launch_source ${SRC}/content/LaunchSettings.stn)
if(EXISTS ${launch_source})
  get_filename_component(launch_stamp_dir ${DST} DIRECTORY)
  set(launch_stamp ${launch_stamp_dir}/LaunchSettings.stn.copied)
  set(launch_copy TRUE)
  if(EXISTS ${DST}/LaunchSettings.stn AND EXISTS ${launch_stamp})
    file(SHA256 ${launch_source} launch_new)
    file(SHA256 ${launch_stamp} launch_old)
    if(launch_new STREQUAL launch_old)
      set(launch_copy FALSE)
    endif()
  endif()
  if(launch_copy)
    file(MAKE_DIRECTORY ${DST})
    file(COPY_FILE ${launch_source} ${DST}/LaunchSettings.stn)
    file(COPY_FILE ${launch_source} ${launch_stamp})
  endif()
endif()
if(EXISTS ${SRC}/content/Assets)
  file(COPY ${SRC}/content/Assets/ DESTINATION ${DST}/Assets
       PATTERN "*.scn.txt" EXCLUDE PATTERN "*.pf.txt" EXCLUDE)
endif()
file(GLOB shader_files ${SRC}/shaders/*)
if(shader_files)
  file(COPY ${shader_files} DESTINATION ${DST}/shaders)
endif()
