// The expense reports app: own notes, validation and reimbursements, and the month's export.
import { PageFrais } from "./frais/PageFrais";

export default function VueFrais({ ouvrir }: { ouvrir?: string }) {
  return <PageFrais ouvrir={ouvrir} />;
}
