[Version] 2.0
# GHz S DB
[Number of Ports] 3
[Number of Frequencies] 1
[Matrix Format] Lower
[Begin Information]
[Whatever]
[End Information]
[Network Data]
1 -3 10
 -10 20 -4 30
 -20 40 -30 50 -5 60 ! c
[End]
