// Headers precompiled for the test programs: ventanas.h, GoogleTest and Qt Test.
#pragma once

#include "ventanas.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
