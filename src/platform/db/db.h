#pragma once
// The database layer in one include: connections, table cursors, queries, fields, errors.
#include "platform/db/dberror.h"
#include "platform/db/dbvalue.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tdataset.h"
#include "platform/db/tfield.h"
#include "platform/db/tquery.h"
#include "platform/db/ttable.h"
