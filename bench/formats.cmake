# Runs one benchmark program (BENCH, its benchmarks chosen by FILTER) in the
# machine formats the README names, twice: JSON shown with a CSV file, then
# CSV shown with a JSON file. Each run must exit 0; each JSON report must
# parse, each CSV report must have a header and one row per run, every row as
# many fields as the header; both reports of a run must hold the same runs.
# (The smoke entry of the same program shows the console's text.)
# cmake -DBENCH=<program> -DFILTER=<regex> -DWORK=<folder> -P formats.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_bench shown out_format out_file stdout_var)
  execute_process(
    COMMAND "${BENCH}" --benchmark_min_time=0.001 "--benchmark_filter=${FILTER}" "--benchmark_format=${shown}"
            "--benchmark_out=${out_file}" "--benchmark_out_format=${out_format}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${BENCH} shown as ${shown} with a ${out_format} file exited with '${rc}':\n${err}")
  endif()
  set(${stdout_var} "${out}" PARENT_SCOPE)
endfunction()

# The number of runs in a JSON report.
function(json_runs text what count_var)
  string(JSON count ERROR_VARIABLE error LENGTH "${text}" benchmarks)
  if(error)
    message(FATAL_ERROR "${what} is not a JSON report (${error}):\n${text}")
  endif()
  set(${count_var} ${count} PARENT_SCOPE)
endfunction()

# The number of rows of a CSV report, each checked against the header. What
# comes before the header is the run's context (a file's report carries it).
function(csv_runs text what count_var)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(fields -1)
  set(rows 0)
  foreach(line IN LISTS lines)
    if(fields EQUAL -1)
      if(line MATCHES "^name,iterations,")
        string(REGEX MATCHALL "," commas "${line}")
        list(LENGTH commas fields)
      endif()
      continue()
    endif()
    if(line STREQUAL "")
      continue()
    endif()
    # The name and the label are quoted (a quote in them doubled) and may hold commas.
    string(REGEX REPLACE "\"([^\"]|\"\")*\"" "" rest "${line}")
    string(REGEX MATCHALL "," commas "${rest}")
    list(LENGTH commas row_fields)
    if(NOT row_fields EQUAL fields)
      message(FATAL_ERROR "${what}: a row has ${row_fields} commas, the header ${fields}:\n${line}")
    endif()
    math(EXPR rows "${rows} + 1")
  endforeach()
  if(fields EQUAL -1)
    message(FATAL_ERROR "${what} has no CSV header:\n${text}")
  endif()
  set(${count_var} ${rows} PARENT_SCOPE)
endfunction()

function(expect_same_runs a b what)
  if(a EQUAL 0 OR NOT a EQUAL b)
    message(FATAL_ERROR "${what}: ${a} runs in one report, ${b} in the other")
  endif()
endfunction()

run_bench(json csv "${WORK}/report.csv" shown)
json_runs("${shown}" "the JSON shown" json_count)
file(READ "${WORK}/report.csv" written)
csv_runs("${written}" "the CSV file" csv_count)
expect_same_runs(${json_count} ${csv_count} "JSON shown, CSV file")

run_bench(csv json "${WORK}/report.json" shown)
csv_runs("${shown}" "the CSV shown" csv_count)
file(READ "${WORK}/report.json" written)
json_runs("${written}" "the JSON file" json_count)
expect_same_runs(${csv_count} ${json_count} "CSV shown, JSON file")
message(STATUS "${json_count} runs in every format")
