# tallyvox_add_xvfb_test(NAME name COMMAND command... LABELS label... TIMEOUT seconds
#                        [SCREEN WIDTHxHEIGHTxDEPTH] [ENVIRONMENT var=value...] [SESSION_BUS]
#                        [WINDOW_MANAGER])
#
# A test that needs an X display runs on a fresh virtual one of its own
# (xvfb-run picks a free display number), 1280x1024 at 24 bits unless SCREEN
# says otherwise. GTK and the libraries below it print their warnings and
# criticals to standard error; any of them fails the test.
#
# SESSION_BUS: the command runs on a private D-Bus session bus too, on which
# the accessibility bus and its registry (at-spi2-core) start on demand, and
# the warnings of the accessibility bridge fail the test as well. The display
# then does not reset when its last client leaves: a client connecting during
# the reset would be turned away, and the accessibility bus's address on the
# root window would be lost.
#
# WINDOW_MANAGER: openbox runs on the display first, and the command starts
# once it has taken the screen (with-window-manager.sh), so that the window is
# framed, placed and focused as on a desktop, and learns the size of the
# decoration only once it is mapped. The command sees
# TALLYVOX_TEST_WINDOW_MANAGER=openbox in its environment.
function(tallyvox_add_xvfb_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "SESSION_BUS;WINDOW_MANAGER" "NAME;TIMEOUT;SCREEN" "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_NAME OR NOT arg_COMMAND OR NOT arg_LABELS OR NOT arg_TIMEOUT OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tallyvox_add_xvfb_test: NAME, COMMAND, LABELS and TIMEOUT are needed; "
                        "not understood: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  find_program(XVFB_RUN xvfb-run REQUIRED)
  if(NOT arg_SCREEN)
    set(arg_SCREEN 1280x1024x24)
  endif()
  set(server "-screen 0 ${arg_SCREEN} -nolisten tcp")
  set(domains "Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Pango|GdkPixbuf|Atk")
  set(command ${arg_COMMAND})
  if(arg_SESSION_BUS)
    find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
    string(APPEND server " -noreset")
    string(APPEND domains "|atk-bridge|dbind")
    set(command ${DBUS_RUN_SESSION} -- ${arg_COMMAND})
  endif()
  if(arg_WINDOW_MANAGER)
    find_program(OPENBOX openbox REQUIRED)
    find_program(XPROP xprop REQUIRED)
    set(command ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/with-window-manager.sh ${command})
  endif()
  # Each test looks for a free display number from a start of its own:
  # xvfb-run -a takes the first number without a lock file, so two tests
  # started at the same moment from the same number could pick the same one,
  # and the second server would fail to start.
  get_property(tests_so_far GLOBAL PROPERTY TALLYVOX_XVFB_TESTS)
  if(NOT tests_so_far)
    set(tests_so_far 0)
  endif()
  math(EXPR first_display "200 + 10 * ${tests_so_far}")
  math(EXPR tests_so_far "${tests_so_far} + 1")
  set_property(GLOBAL PROPERTY TALLYVOX_XVFB_TESTS ${tests_so_far})
  add_test(NAME ${arg_NAME} COMMAND ${XVFB_RUN} -a -n ${first_display} -s "${server}" ${command})
  set_tests_properties(${arg_NAME} PROPERTIES
    LABELS "${arg_LABELS}"
    TIMEOUT ${arg_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "(${domains})-(WARNING|CRITICAL|ERROR)")
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
endfunction()
