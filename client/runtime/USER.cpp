#include "USER.h"

#include "ObjectFactory.h"

USER::USER() = default;

USER::~USER() {
    AllObjectListForget(this);
}
