# The game library under a real JVM: the seam built against the JDK's jni.h, loaded by Java with
# System.loadLibrary, and tests run by the java program against a Java test shell.
find_package(Java 17 QUIET COMPONENTS Development Runtime)
# jni.h belongs to the JDK whose javac builds the shell.
if(Java_JAVAC_EXECUTABLE AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH "${Java_JAVAC_EXECUTABLE}" kestrel_javac)
  get_filename_component(kestrel_jdk_home "${kestrel_javac}" DIRECTORY)
  get_filename_component(kestrel_jdk_home "${kestrel_jdk_home}" DIRECTORY)
  set(ENV{JAVA_HOME} "${kestrel_jdk_home}")
endif()
find_package(JNI QUIET)
set(kestrel_jdk_found OFF)
if(JAVA_INCLUDE_PATH AND JAVA_INCLUDE_PATH2 AND Java_JAVAC_EXECUTABLE AND Java_JAVA_EXECUTABLE)
  set(kestrel_jdk_found ON)
endif()
option(KESTREL_JVM "Build the library for a JVM and run its Java-hosted tests (needs a JDK)" ${kestrel_jdk_found})
if(NOT KESTREL_JVM)
  return()
endif()
if(NOT kestrel_jdk_found)
  message(FATAL_ERROR "KESTREL_JVM needs a JDK (javac, java and jni.h): scripts/bootstrap installs one")
endif()

# The seam and the game built again against jni.h, with the platform's and the card model's
# objects as they are (they use no JNI types). The desktop shell and the stand-in seam (registry,
# stand-in environment and helper) are Java's business here.
kestrel_sources(jvm_sources src/platform/jni src/core src/app src/online src/net src/player src/scenes src/ui
  src/services)
list(FILTER jvm_sources EXCLUDE REGEX "/src/platform/jni/(JniHelper|JniEnv|JniRegistry)\\.cpp$")
add_library(kestrel_jvm SHARED ${jvm_sources} $<TARGET_OBJECTS:kestrel_platform_objects>
  $<TARGET_OBJECTS:kestrel_cards>)
target_compile_definitions(kestrel_jvm PUBLIC KESTREL_JVM)
target_include_directories(kestrel_jvm PUBLIC src ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
target_link_libraries(kestrel_jvm PUBLIC Threads::Threads PkgConfig::CURL PkgConfig::SQLITE pugixml::pugixml
  PkgConfig::STB PkgConfig::SODIUM PkgConfig::CAIRO PkgConfig::PANGOCAIRO ${CROSSGUID_LIBRARY} PkgConfig::UUID)
# A symbol nobody defines shows at link time, not when Java loads the library.
target_link_options(kestrel_jvm PRIVATE -Wl,--no-undefined)
set_target_properties(kestrel_jvm PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/jvm")

# The tests' native side: the reference server in-process and the steps the Java tests call.
pkg_check_modules(JVM_CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
file(GLOB jvm_harness_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/jvm/native/*.cpp")
# The reference server uses no JNI types either: its objects serve here too.
if(NOT TARGET kestrel_refserver)
  message(FATAL_ERROR "KESTREL_JVM needs the reference server (tools/refserver) for its tests")
endif()
set_property(TARGET kestrel_refserver APPEND PROPERTY COMPILE_DEFINITIONS KESTREL_NO_JNI)
set_target_properties(kestrel_refserver PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(kestrel_jvm_harness SHARED ${jvm_harness_sources} $<TARGET_OBJECTS:kestrel_refserver>)
target_include_directories(kestrel_jvm_harness PRIVATE tools tests)
target_link_libraries(kestrel_jvm_harness PRIVATE kestrel_jvm PkgConfig::JVM_CPPHTTPLIB PkgConfig::SQLITE
  PkgConfig::SODIUM)
target_compile_definitions(kestrel_jvm_harness PRIVATE KESTREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(kestrel_jvm_harness PRIVATE -Wl,--no-undefined)
set_target_properties(kestrel_jvm_harness PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/jvm")

# The Java test shell under the game's class paths, an older shell that lacks most methods, and
# the tests. javac runs in the build, so a Java source that does not compile fails the build.
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror)
file(GLOB_RECURSE jvm_shell_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/jvm/java/shell/*.java")
file(GLOB_RECURSE jvm_old_shell_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/jvm/java/oldshell/*.java")
file(GLOB_RECURSE jvm_tests_java CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/jvm/java/tests/*.java")
add_jar(kestrel_jvm_shell SOURCES ${jvm_shell_java} OUTPUT_DIR "${CMAKE_BINARY_DIR}/jvm")
add_jar(kestrel_jvm_old_shell SOURCES ${jvm_old_shell_java} OUTPUT_DIR "${CMAKE_BINARY_DIR}/jvm")
add_jar(kestrel_jvm_tests SOURCES ${jvm_tests_java} INCLUDE_JARS kestrel_jvm_shell OUTPUT_DIR "${CMAKE_BINARY_DIR}/jvm")
add_dependencies(kestrel_jvm_tests kestrel_jvm kestrel_jvm_harness)

# Each test is one java run: "jvm.<Test>" runs com.kestrel.jvmtest.<Test> with the complete shell,
# "jvm.OlderShell" with the older one. -Xcheck:jni makes the JVM check every JNI call; any
# warning it prints fails the test.
function(kestrel_jvm_test name shell_jar)
  add_test(NAME jvm.${name}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni "-Djava.library.path=${CMAKE_BINARY_DIR}/jvm"
      -cp "${shell_jar}:${CMAKE_BINARY_DIR}/jvm/kestrel_jvm_tests.jar" com.kestrel.jvmtest.${name})
  set_tests_properties(jvm.${name} PROPERTIES LABELS jvm TIMEOUT 120
    FAIL_REGULAR_EXPRESSION "WARNING in native method|JNI local refs|FATAL ERROR in native method")
endfunction()
set(jvm_shell_jar "${CMAKE_BINARY_DIR}/jvm/kestrel_jvm_shell.jar")
foreach(test BootAndHand ShellSignatures Texts Threads ThrowingShell)
  kestrel_jvm_test(${test} "${jvm_shell_jar}")
endforeach()
kestrel_jvm_test(OlderShell "${CMAKE_BINARY_DIR}/jvm/kestrel_jvm_old_shell.jar")
