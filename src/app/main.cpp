// serie: the calculator window in its frame.
#include "app/error_box.h"
#include "app/main_block.h"
#include "window/Unit1.h"
#include "window/failure_reporter.h"

int main(int argc, char* argv[])
{
    serie::window::setFailureReporter(serie::app::reportFailure);
    return serie::app::runMainBlock(argc, argv, [] { return serie::app::createInto(Form1); });
}
