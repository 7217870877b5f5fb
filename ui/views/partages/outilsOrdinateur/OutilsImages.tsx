// The image tools of this computer: Python and the image engine the posts' pictures are made with.
// The compact form (above the creation form) shows only what is missing.
import { useCallback, useEffect, useState } from "react";
import { commandesNatives, texteErreur, type StatutOutils } from "../../../donnees";
import { Bouton } from "../../../kit";
import { LIEN_TELECHARGEMENT_PYTHON } from "../../../parametres";
import styles from "./outilsOrdinateur.module.css";

// When the check itself cannot run, the tools count as present so that nothing blocks the user.
const PRESUMES_PRESENTS: StatutOutils = { python: "?", images: true };

export function OutilsImages({ compact = false }: { compact?: boolean }) {
  const [statut, setStatut] = useState<StatutOutils | null>(null);
  const [installation, setInstallation] = useState(false);
  const [erreur, setErreur] = useState("");

  const verifier = useCallback(async () => {
    setStatut(await commandesNatives.verifierOutils().catch(() => PRESUMES_PRESENTS));
  }, []);

  useEffect(() => {
    void verifier();
  }, [verifier]);

  if (!statut) return compact ? null : <p className={styles.texte}>Vérification de l'ordinateur…</p>;
  const python = statut.python;
  const pret = python !== null && statut.images;
  if (compact && pret) return null;

  const installer = async () => {
    setErreur("");
    setInstallation(true);
    try {
      await commandesNatives.installerOutils();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setInstallation(false);
    }
    await verifier();
  };

  const detail = pret
    ? `${python} · moteur d'images prêt.`
    : python !== null
      ? `${python} est là. Il reste le moteur d'images (2-3 minutes, une seule fois).`
      : "Python n'est pas installé sur cet ordinateur. Installe-le depuis le site officiel de " +
        "Python (sous Windows, coche « Add to PATH » pendant l'installation), puis reviens ici.";

  return (
    <div className={compact ? `${styles.panneau} ${styles.compact}` : styles.panneau} data-testid="outils-images">
      <h3 className={styles.titre}>
        {pret ? "Cet ordinateur est prêt à fabriquer les posts" : "Il manque un outil pour fabriquer les images des posts"}
      </h3>
      <p className={styles.texte}>{detail}</p>
      {erreur && (
        <p className={styles.erreur} role="alert">
          {erreur}
        </p>
      )}
      <div className={styles.actions}>
        {pret && <Bouton onClick={() => void verifier()}>Revérifier</Bouton>}
        {!pret && python !== null && (
          <Bouton variante="principal" disabled={installation} onClick={() => void installer()}>
            {installation ? "Installation… (2-3 min)" : "Installer le moteur d'images"}
          </Bouton>
        )}
        {python === null && (
          <Bouton
            variante="principal"
            icone="lien"
            onClick={() => void commandesNatives.systeme.ouvrirUrl(LIEN_TELECHARGEMENT_PYTHON).catch(() => null)}
          >
            Télécharger Python
          </Bouton>
        )}
      </div>
    </div>
  );
}
