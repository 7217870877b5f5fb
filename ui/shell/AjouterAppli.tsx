// The window in which an admin switches the firm's modules on and off for the whole team.
import { useState } from "react";
import { agirAvecToast, Bouton, Modale, useContexte } from "../kit";
import { APPLI_DU_MODULE, appliParId, type Appli } from "./catalogue";
import { ecrireModules, MODULES, modulesEntreprise } from "./modules";
import { TuileAppli } from "../kit/TuileAppli";
import styles from "./Lanceur.module.css";

export function basculerModule(liste: string[], module: string): string[] {
  return liste.includes(module) ? liste.filter((m) => m !== module) : [...liste, module];
}

export function AjouterAppli({ onFermer }: { onFermer: () => void }) {
  const { entreprise, admin, rechargerEntreprises } = useContexte();
  const [liste, setListe] = useState(() => modulesEntreprise(entreprise));
  const [enCours, setEnCours] = useState<string | null>(null);

  const basculer = async (module: string) => {
    if (!entreprise) return;
    const retrait = liste.includes(module);
    const nouvelle = basculerModule(liste, module);
    setEnCours(module);
    await agirAvecToast(
      async () => {
        await ecrireModules(entreprise.id, nouvelle);
        setListe(nouvelle);
        await rechargerEntreprises();
      },
      retrait ? "Appli retirée du menu de l'équipe" : "Appli ajoutée pour toute l'équipe",
    );
    setEnCours(null);
  };

  return (
    <Modale large titre="Ajouter une app" onFermer={onFermer}>
      <p className="doux">Allume ce dont ton entreprise a besoin. Retirer une appli la cache pour toute l'équipe, sans rien effacer.</p>
      <div className={styles.listeModules}>
        {MODULES.map((m) => {
          const installe = liste.includes(m.id);
          return (
            <div key={m.id} className={styles.ligneModule} data-module={m.id}>
              <TuileAppli appli={appliParId(APPLI_DU_MODULE[m.id]) as Appli} taille={48} />
              <div className={styles.ligneModuleTextes}>
                <strong>{m.nom}</strong>
                <span className="doux">{m.description}</span>
              </div>
              {installe ? (
                <span className={styles.ligneModuleEtat}>
                  {admin && <span aria-hidden="true">✓ </span>}Installée
                  {admin && (
                    <Bouton taille="petit" disabled={enCours === m.id} onClick={() => void basculer(m.id)}>
                      Retirer
                    </Bouton>
                  )}
                </span>
              ) : admin ? (
                <Bouton taille="petit" variante="principal" icone="plus" disabled={enCours === m.id} onClick={() => void basculer(m.id)}>
                  Ajouter
                </Bouton>
              ) : (
                <span className={styles.ligneModuleEtat}>—</span>
              )}
            </div>
          );
        })}
      </div>
    </Modale>
  );
}
