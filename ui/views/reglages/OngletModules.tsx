// The "Modules" tab (`ModulesMenu`): one switch per module of the catalogue; each click shows the new
// state at once and saves the whole list.
import { useState } from "react";
import { agirAvecToast, Badge, Carte, ListeInterrupteurs } from "../../kit";
import type { CatalogueModules } from "../partages/modules";
import { enregistrerModules } from "./ecritures";
import { basculerModule } from "./regles";
import styles from "./reglages.module.css";

export function OngletModules({
  entreprise,
  depart,
  catalogue,
  recharger,
}: {
  entreprise: string;
  depart: string[];
  catalogue: CatalogueModules["modules"];
  recharger: () => Promise<void> | void;
}) {
  const [liste, setListe] = useState(depart);
  const basculer = async (id: string) => {
    const suivante = basculerModule(liste, id);
    setListe(suivante);
    await agirAvecToast(async () => {
      await enregistrerModules(entreprise, suivante);
      await recharger();
    });
  };
  const allumes = catalogue.filter((m) => liste.includes(m.id)).length;
  return (
    <Carte titre="Modules du menu" actions={<Badge ton="accent">{`${allumes} sur ${catalogue.length}`}</Badge>}>
      <p className={styles.note}>Le menu de toute l'équipe ne montre que les modules allumés. Rien n'est effacé quand tu en éteins un.</p>
      <ListeInterrupteurs
        elements={catalogue.map((m) => ({ cle: m.id, titre: m.nom, detail: m.description, icone: m.icone, allume: liste.includes(m.id) }))}
        onBasculer={(cle) => void basculer(cle)}
      />
    </Carte>
  );
}
