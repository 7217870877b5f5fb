// The banner offering a newer version of the program, over every screen.
import { useEffect, useRef, useState } from "react";
import { Bouton } from "../../kit";
import {
  avancer,
  installerMiseAJour,
  INTERVALLE_VERIFICATION_MS,
  PROGRESSION_INITIALE,
  redemarrer,
  verifierMiseAJour,
  type MiseAJour,
  type Progression,
} from "./miseAJour";
import styles from "./principal.module.css";

type Phase = "" | "telechargement" | "erreur";

export function BandeauMiseAJour() {
  const [maj, setMaj] = useState<MiseAJour | null>(null);
  const [phase, setPhase] = useState<Phase>("");
  const [pourcent, setPourcent] = useState(0);
  const progression = useRef<Progression>(PROGRESSION_INITIALE);

  useEffect(() => {
    let actif = true;
    const verifier = () =>
      verifierMiseAJour().then(
        (r) => actif && r && setMaj(r),
        () => {},
      );
    void verifier();
    const minuteur = setInterval(verifier, INTERVALLE_VERIFICATION_MS);
    return () => {
      actif = false;
      clearInterval(minuteur);
    };
  }, []);

  if (!maj) return null;

  const installer = async () => {
    setPhase("telechargement");
    progression.current = PROGRESSION_INITIALE;
    try {
      await installerMiseAJour(maj, (e) => {
        progression.current = avancer(progression.current, e);
        setPourcent(progression.current.pourcent);
      });
      await redemarrer();
    } catch {
      setPhase("erreur");
    }
  };

  const notes = maj.body?.trim();
  return (
    <div className={styles.bandeauMaj} role="status">
      <span>
        <strong>Nouvelle version {maj.version}</strong>
        {notes && <span className="doux"> · {notes}</span>}
      </span>
      {phase === "erreur" && <span className={styles.bandeauMajErreur}>Le téléchargement a échoué.</span>}
      <Bouton variante="principal" taille="petit" disabled={phase === "telechargement"} onClick={() => void installer()}>
        {phase === "telechargement"
          ? `Téléchargement… ${pourcent > 0 ? `${pourcent} %` : ""}`.trimEnd()
          : phase === "erreur"
            ? "Réessayer"
            : "Installer et redémarrer"}
      </Bouton>
    </div>
  );
}
