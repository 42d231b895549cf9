#pragma once

#include <QtGlobal>

// A quick run (CORVEL_BENCH_QUICK set): the smoke run of the tests, which only checks that a
// benchmark still finishes and prints its figures. Programs that time themselves shorten
// their times then; their figures mean nothing.
inline bool QuickRun() {
    return qEnvironmentVariableIsSet("CORVEL_BENCH_QUICK");
}
