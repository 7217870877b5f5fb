// The time and leave app: clock, the staff's day and the clocked days, and the payroll elements.
import { PageTemps } from "./temps/PageTemps";

export default function VueTemps({ ouvrir }: { ouvrir?: string }) {
  return <PageTemps ouvrir={ouvrir} />;
}
