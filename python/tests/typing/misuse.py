"""Calls the annotations refuse: each line below names the error mypy gives."""

import ferrokin

steel = ferrokin.Steel(C=0.4, grain_size=50)
steel.ttt(step=5.0)  # call-arg
steel.cct(search="fast")  # arg-type
steel.path([0.0], [800.0], substeps="two")  # arg-type
text: str = steel.ms()  # assignment
ferrokin.Steel(C="0.4", grain_size=50)  # arg-type
steel.nucleation_start(400.0)  # call-arg
