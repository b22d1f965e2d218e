#pragma once
// The database layer in one include: connections, table cursors, queries, fields, statements,
// transactions, errors.
#include "platform/db/dberror.h"
#include "platform/db/dbvalue.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tdataset.h"
#include "platform/db/tfield.h"
#include "platform/db/tquery.h"
#include "platform/db/tstatement.h"
#include "platform/db/ttable.h"
#include "platform/db/ttransaction.h"
