#include "Controllers/RevisionDetails/RevisionDetailsTabItemController.h"
