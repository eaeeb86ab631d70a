# The walk's pieces, for the test and for its benchmark. StrikeFileCalls.cpp must be an object of
# the program itself (not of an archive the linker may skip): its FileCallError takes the place of
# the product's.
set(FR_MONEY_WALK_DIR ${CMAKE_SOURCE_DIR}/tests/adapter/walk)
set(FR_MONEY_WALK_SOURCES
  ${FR_MONEY_WALK_DIR}/StrikeFileCalls.cpp ${FR_MONEY_WALK_DIR}/StrikePlan.cpp ${FR_MONEY_WALK_DIR}/PowerCut.cpp ${FR_MONEY_WALK_DIR}/StrikingRegister.cpp
  ${FR_MONEY_WALK_DIR}/RegisterCensus.cpp ${FR_MONEY_WALK_DIR}/WalkProcess.cpp ${FR_MONEY_WALK_DIR}/WalkTill.cpp
  ${FR_MONEY_WALK_DIR}/WalkScenarios.cpp ${FR_MONEY_WALK_DIR}/WalkStrike.cpp ${CMAKE_SOURCE_DIR}/tests/device/FakeEquipmentManager.cpp)
