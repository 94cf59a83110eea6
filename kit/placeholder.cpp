// Filled in by the control kit.
