# Installs the desktop entry with the launcher's full path in Exec, so that the menu finds
# it whether or not the prefix's bin/ is on the desktop session's PATH (~/.local/bin often
# is not). A prefix with characters that Exec would need quoted keeps the bare name.
file(READ "${SICI_DESKTOP_SOURCE}" entry)
set(launcher "${CMAKE_INSTALL_PREFIX}/${SICI_BINDIR}/molan-yinyuan")
if(launcher MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REPLACE "Exec=molan-yinyuan" "Exec=${launcher}" entry "${entry}")
  string(APPEND entry "TryExec=${launcher}\n")
endif()
# Written in the build tree, then installed from there.
file(WRITE "${SICI_DESKTOP_STAGED}" "${entry}")
file(INSTALL "${SICI_DESKTOP_STAGED}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${SICI_DATADIR}/applications")
