// The step groups of the configurator's sequencer. A new group is a class
// of its own (StepGroup.h) and one line here.
#include "setupdesk/sequencer/AdapterSteps.h"
#include "setupdesk/sequencer/ReadSteps4xx.h"
#include "setupdesk/sequencer/Sequencer.h"
#include "setupdesk/sequencer/SequencerV3xx.h"
#include "setupdesk/sequencer/WriteSteps4xx.h"

namespace setupdesk::sequencer {

void RegisterStepGroups(TSequencer& seq) {
  seq.Add(std::make_unique<TReadSteps4xx>());  // 0-21: the 4.xx read and the collection's poll
  seq.Add(std::make_unique<TWriteSteps4xx>());  // 100-173, 200-201, 300-302, 1000-1012, 1050-1056, 1150-1151, 7000-7001: the 4.xx writes
  seq.Add(std::make_unique<TAdapterSteps>());  // 900, 901: the K47A adapter's settings record
  // Correctors below firmware 4.xx: a pair of their own, which Transf hands over to.
  seq.Add(std::make_unique<TSequencerV3xx>(seq));
}

}  // namespace setupdesk::sequencer
