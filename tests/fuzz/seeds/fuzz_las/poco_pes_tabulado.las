~Version
VERS.   2.0 : CWLS log ASCII Standard - VERSION 2.0
WRAP.   NO  : One line per depth step
~Well
STRT.F        3100.0 : First index value
STOP.F        3102.0 : Last index value
STEP.F           0.5 : Step
NULL.       -9999.00 : Null value
WELL.        POCO B-12 : Well name
COMP.        : Company
~Curve
DEPT.F      : Measured depth
CALI.IN     : Caliper
SP  .MV     : Spontaneous potential
GR  .API    : Gamma ray
~Ascii
3100.0	8.52	-42.1	66.3
3100.5	8.55	-41.7	70.9
3101.0	8.61	-9999.00	75.4
3101.5	8.60	-40.2	-9999.00
3102.0	8.58	-39.8	72.0
