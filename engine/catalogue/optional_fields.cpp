// The row members of fields that newer versions added to the built-in
// system relations: found by name once the layouts are extended, read with
// every row, empty where the file's version lacks them.
#include "catalogue/system_tables.h"

// Ties the optional fields of four system relations to their row members in two steps.
// ResolveOptionalFields stores each field's index in the current layout, so it must run before any
// row is read and again if the layout changes. ReadOptionalFields then uses those indexes to load
// the members from the current row.
void CRdbFUNCTIONS::ResolveOptionalFields() {
  for (OptionalField* field : {&packageName_, &functionSource_, &deterministicFlag_}) field->Resolve(*this);
}

// The index of functionSource_ is resolved above, but its value is not loaded into a member here.
void CRdbFUNCTIONS::ReadOptionalFields() {
  packageName_.Read(*this, RDB$PACKAGE_NAME);
  deterministicFlag_.Read(*this, RDB$DETERMINISTIC_FLAG);
}

void CRdbFUNCTION_ARGUMENTS::ResolveOptionalFields() {
  for (OptionalField* field : {&packageName_, &argumentName_, &fieldSource_, &defaultSource_, &nullFlag_,
                               &argumentMechanism_, &fieldName_, &relationName_}) {
    field->Resolve(*this);
  }
}

// Read zeroes a member before filling it, so nothing from the previous row remains when a value is
// null. defaultSource_ is resolved but not loaded here.
void CRdbFUNCTION_ARGUMENTS::ReadOptionalFields() {
  packageName_.Read(*this, RDB$PACKAGE_NAME);
  argumentName_.Read(*this, RDB$ARGUMENT_NAME);
  fieldSource_.Read(*this, RDB$FIELD_SOURCE);
  nullFlag_.Read(*this, RDB$NULL_FLAG);
  argumentMechanism_.Read(*this, RDB$ARGUMENT_MECHANISM);
  fieldName_.Read(*this, RDB$FIELD_NAME);
  relationName_.Read(*this, RDB$RELATION_NAME);
}

void CRdbPROCEDURES::ResolveOptionalFields() { packageName_.Resolve(*this); }

void CRdbPROCEDURES::ReadOptionalFields() { packageName_.Read(*this, RDB$PACKAGE_NAME); }

void CRdbPROCEDURE_PARAMETERS::ResolveOptionalFields() {
  for (OptionalField* field :
       {&defaultSource_, &nullFlag_, &parameterMechanism_, &fieldName_, &relationName_, &packageName_}) {
    field->Resolve(*this);
  }
}

void CRdbPROCEDURE_PARAMETERS::ReadOptionalFields() {
  // A missing, null or unreadable flag reads as 0, so these cases look alike to callers.
  nullFlag_.Read(*this, RDB$NULL_FLAG);
  parameterMechanism_.Read(*this, RDB$PARAMETER_MECHANISM);
  fieldName_.Read(*this, RDB$FIELD_NAME);
  relationName_.Read(*this, RDB$RELATION_NAME);
  packageName_.Read(*this, RDB$PACKAGE_NAME);
}
