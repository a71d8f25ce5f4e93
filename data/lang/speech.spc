# The speeches of the sample game, one a line:
#   name = variant | variant | ... [@ memory, cold, hot]
# A variant is "sound[, animation[, stop at the sound's end: 1 or 0]]". The counters: how many
# seconds the picks are remembered, and the last variant of the cold and of the hot part.

# The keeper of level A3 greets the hero with one of his two lines, nodding and waving while he
# speaks; the first greeting of a run is always the warning about the storm.
keeper_greeting = sounds/keeper_beware.mp3, talk, 1 | sounds/keeper_mind.mp3, talk, 1 @ 600, 0, 1
