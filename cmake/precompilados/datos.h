// Headers precompiled for the targets that reach the database: base.h and Qt Sql.
#pragma once

#include "base.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
