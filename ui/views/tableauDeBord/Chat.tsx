// The chat block: the team's latest messages, each with its author's avatar and room.
import { useLignes } from "../../donnees";
import { Avatar, Vide, useContexte } from "../../kit";
import { CarteBloc, heureOuDate, MAX, Rang, Rangs, ToutVoir, type ProprietesBloc } from "./communs";

export function Chat({ bloc }: ProprietesBloc) {
  const { entreprise, membres, aller } = useContexte();
  const messages = useLignes<{ id: string; texte: string | null; auteur: string | null; salon_id: string; created_at: string }>(
    "chat_messages",
    entreprise?.id,
    {
      ordre: "created_at",
      desc: true,
      limite: MAX,
    },
  );
  const salons = useLignes<{ id: string; nom: string }>("chat_salons", entreprise?.id, {});
  const nomSalon = (id: string) => salons.lignes.find((s) => s.id === id)?.nom;
  return (
    <CarteBloc bloc={bloc} actions={<ToutVoir page="chat" />}>
      {messages.lignes.length === 0 ? (
        <Vide icone="bulle" titre="Pas encore de message" texte="Les derniers messages de l'équipe s'afficheront ici." />
      ) : (
        <Rangs>
          {messages.lignes.map((m) => {
            const profil = membres.find((x) => x.user_id === m.auteur)?.profils;
            const nom = profil?.nom || "Quelqu'un";
            return (
              <Rang
                key={m.id}
                onClick={() => aller("chat", m.salon_id)}
                avant={<Avatar nom={nom} couleur={profil?.couleur} taille={24} />}
                titre={`${nom}${nomSalon(m.salon_id) ? ` · #${nomSalon(m.salon_id)}` : ""}`}
                sous={m.texte || "Fichier joint"}
                droite={<span className="doux">{heureOuDate(m.created_at)}</span>}
              />
            );
          })}
        </Rangs>
      )}
    </CarteBloc>
  );
}
