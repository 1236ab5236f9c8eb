/*
 * Returns the one shared instance, const so that callers can only read it.
 */
#include "Commands/TarnCliRequest.h"

#include "Commands/SharedCommand.h"

const TarnCliRequest& TarnCliRequest::shared() {
    return sharedCommand<const TarnCliRequest>();
}
