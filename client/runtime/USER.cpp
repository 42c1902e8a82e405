#include "USER.h"

#include "AllObjectList.h"

USER::USER() = default;

USER::~USER() {
    AllObjectListForget(this);
}
