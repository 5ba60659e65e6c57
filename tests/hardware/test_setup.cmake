# Test files with file-local names (cases, expected texts, program heads) that another file
# of the folder also defines or overloads: a unity build compiles these alone.
qbc_unity_alone(
  ${dir}/eeprom_test.cpp
  ${dir}/interrupt_switches_test.cpp
  ${dir}/sense_sleep_test.cpp
  ${dir}/set_reset_test.cpp
  ${dir}/start_stop_test.cpp
  ${dir}/timer_access_test.cpp
)
