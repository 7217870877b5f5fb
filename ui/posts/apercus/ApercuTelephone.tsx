// A phone showing a post as one network would.
import { BatteryFull, Signal, Wifi } from "lucide-react";
import type { DonneesApercu } from "./donnees";
import { EcranFacebook, EcranInstagram, EcranStory, EcranTiktok, EcranX } from "./Ecrans";
import styles from "./Apercu.module.css";

function Ecran({ reseau, d, story }: { reseau: string; d: DonneesApercu; story: boolean }) {
  if (story) return <EcranStory d={d} reseau={reseau} />;
  if (reseau === "tiktok") return <EcranTiktok d={d} />;
  if (reseau === "facebook") return <EcranFacebook d={d} />;
  if (reseau === "x") return <EcranX d={d} />;
  return <EcranInstagram d={d} />;
}

export function ApercuTelephone({ reseau, d }: { reseau: string; d: DonneesApercu }) {
  const story = Boolean(d.story) && (reseau === "instagram" || reseau === "facebook");
  const sombre = story || reseau === "tiktok";
  return (
    <div className={`${styles.telephone} ${sombre ? styles.sombre : ""}`} data-reseau={reseau} data-story={story || undefined}>
      <div className={styles.barreEtat}>
        <span>9:41</span>
        <span className={styles.marques}>
          <Signal size={12} aria-hidden="true" />
          <Wifi size={12} aria-hidden="true" />
          <BatteryFull size={14} aria-hidden="true" />
        </span>
      </div>
      <div className={styles.ecran}>
        <Ecran reseau={reseau} d={d} story={story} />
      </div>
    </div>
  );
}
