// A lower folder that calls up into a higher one.
int layeringHigh();

int layeringLow()
{
    return layeringHigh() + 1;
}
