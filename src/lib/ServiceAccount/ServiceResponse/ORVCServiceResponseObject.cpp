#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

std::shared_ptr<ORVFSerializableObject> ORVCServiceResponseObject::makeInstance() const
{
    return std::make_shared<ORVCServiceResponseObject>();
}
